/*
 * Runs the dialog in which one gamut mapping record is edited, previewed and stored in a profile.
 * Controls and mouse drags write into core_.gma.working; the adjusted source gamut is then derived
 * from it, and the panels and image preview are painted from core_. LoadControls goes the other
 * way, from record to controls, with loading_ set so that the resulting signals do not write back.
 * Commands that touch the profile file check first that one is open. The image preview is the slow
 * step, so dragging and hue changes repaint only the cheaper views.
 */
#include "Drivers/Gamut/tools/make_gma_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Drivers/Gamut/color_geometry.h"
#include "Drivers/Gamut/profile/color_inspector.h"
#include "Drivers/Gamut/source_gamut.h"
#include "Drivers/Gamut/tools/gma_editor_pictures.h"
#include "Drivers/ui/window_host.h"
#include "platform/desktop_editor.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace nj4 {

namespace {

constexpr int kMenuHeight = 24;
constexpr int kAnchorPickDistance = 5;
constexpr int kDescriptionLength = 40;
constexpr int kDefaultBars = 24;
constexpr double kBoundaryPoleScale = 300;
constexpr const char* kParamRadioTexts[7] = {"HUE SHIFT (F1)", "LTAR SPRD (F2)", "TARGET (F3)", "L SKEW (F4)",
                                             "L RANGE (F5)",   "C RANGE (F6)",   "POLAR BLND"};
constexpr const char* kParamMenuTexts[6] = {"Hue Shift", "Spread", "Target", "L Skew", "L Range", "C Range"};
constexpr const char* kIntentItems[6] = {"0 Default", "1 Accurate", "2 Saturation", "3 Photo", "4 Pleasant", "5 Logo"};
constexpr int kSectionCount = 10;

QColor AnchorColour(const GmaHueAnchor& a) {
    const Rgb c = ColorToRGB(std::uint32_t(a.color));
    return QColor(c.r, c.g, c.b);
}

// Conversions from Jab can give components outside 0..255, which QColor would treat as an invalid
// colour, so they are limited first.
QColor ToQColor(const Rgb& c) {
    return QColor(std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255));
}

// The hue-plane panel's coordinates: x = 2 C, y = 200 - 2 J.
QPointF PlanePoint(double C, double J) { return {2 * C, kPlanePanelHeight - 2 * J}; }

double ChromaOf(const Jab& p) { return std::hypot(p.ac, p.bc); }

// The inverse of reading chroma and hue from a colour; hue is in radians. C = 50 at a quarter turn
// gives ac = 0 and bc = 50, apart from rounding.
Jab AtHue(double J, double C, double hue) { return {J, C * std::cos(hue), C * std::sin(hue)}; }

// An input box whose answer must be a number of the given kind; a cancel
// gives nothing, a non-number the conversion error and nothing.
template <typename T>
std::optional<T> AskFor(const std::string& caption, const std::string& prompt, const std::string& initial) {
    const auto text = platform::ui().inputBox(caption, prompt, initial);
    if (!text) return std::nullopt;
    // stoi and stod throw for text without a number and for values out of range; both cases, and
    // the throw for leftover text, end in the same message box.
    try {
        std::size_t used = 0;
        T v{};
        if constexpr (std::is_integral_v<T>)
            v = std::stoi(*text, &used);
        else
            v = std::stod(*text, &used);
        // The conversions stop at the first character that does not fit, so "12abc" would pass as
        // 12. Here used is 2 and the size is 5, and the entry is refused.
        if (used != text->size()) throw std::invalid_argument(*text);
        return v;
    } catch (const std::exception&) {
        platform::ui().messageBox(
            platform::MessageKind::Error,
            "'" + *text +
                (std::is_integral_v<T> ? "' is not a valid integer value" : "' is not a valid floating point value"),
            platform::Button::Ok);
        return std::nullopt;
    }
}
std::optional<double> AskNumber(const std::string& caption, const std::string& prompt, const std::string& initial) {
    return AskFor<double>(caption, prompt, initial);
}
std::optional<int> AskInteger(const std::string& caption, const std::string& prompt, const std::string& initial) {
    return AskFor<int>(caption, prompt, initial);
}

QImage ToImage(const ColourPicture& picture) {
    // An empty picture gives a null image, which draws as nothing.
    if (picture.empty()) return {};
    // The row length is passed because the picture packs its rows without padding, while QImage
    // would otherwise expect rows aligned to 4 bytes. This constructor only borrows the buffer, so
    // the copy is what lets the image outlive the picture.
    return QImage(picture.pixels.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888)
        .copy();
}

// Rings drawn about a Shift-click in the hue plane, in J and C units.
constexpr double kClickRingStep = 5;
// With a step of 5 the rings stand for distances of 5, 10, 15 and 20 units.
constexpr int kClickRings = 4;
// The largest colour count "Set Preview" takes (every leaf of a depth-6
// octree).
constexpr int kMaxPreviewColours = 1 << 18;

QPushButton* Button(QWidget* parent, const char* text, int x, int y, int w = 44, int h = 24) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);  // Enter starts no command
    return b;
}

}  // namespace

// Gives the three callable members their working defaults, then builds the widgets, fills them
// from the core's record and paints. BuildControls must come before LoadControls, which uses the
// widget pointers. The core is held by reference and has to outlive the form.
Tfmakegma::Tfmakegma(ColourCore& core, QWidget* parent) : QDialog(parent), core_(core) {
    smoothingClock = [] { return std::chrono::steady_clock::now(); };
    textEditorLookup = platform::RegisteredTextEditor;
    chooseColour = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this, "Color");
        // The colour dialog returns an invalid colour when it is cancelled, which becomes an empty
        // result here.
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    setWindowTitle(kGmaEditorCaption);
    setFixedSize(kGmaEditorWidth, kGmaEditorHeight);
    BuildControls();
    AdjustSourceGamut(core_.gma, core_.gamut);
    LoadControls();
    RepaintAll();
}

// Creates the widgets at fixed positions and connects them. They are children of the form or of
// its group boxes, so Qt deletes them with it. Initial values are set before the matching
// connection is made, so no handler runs while the form is half built.
void Tfmakegma::BuildControls() {
    auto* menu = new QMenuBar(this);
    menu->setGeometry(0, 0, kGmaEditorWidth, kMenuHeight);
    QMenu* file = menu->addMenu("&File");
    file->addAction("Open Profile", this, [this] { OpenProfileClick(); });
    QMenu* edit = menu->addMenu("&Edit");
    for (int i = 0; i < 6; ++i) {
        actionParam[i] = edit->addAction(kParamMenuTexts[i], this, [this, i] { SelectParameter(i); });
        // The function key codes are consecutive, so entry 0 gets F1 and entry 5 gets F6. The
        // seventh parameter has no menu entry and is chosen by its radio button.
        actionParam[i]->setShortcut(QKeySequence(Qt::Key_F1 + i));
    }
    QMenu* gbd = menu->addMenu("&GBD");
    gbd->addAction("Create GBD");
    gbd->addAction("Smooth Ha", this, [this] { SmoothClick(SmoothingDirection::HueBands); });
    gbd->addAction("Smooth La", this, [this] { SmoothClick(SmoothingDirection::ElevationColumns); });
    gbd->addAction("Set Min Angle", this, [this] { SetMinAngleClick(); });
    gbd->addAction("Recalc Polar", this, [this] { RecalcPolarClick(); });
    gbd->addAction("Save GBD in Profile", this, [this] { SaveGbdClick(); });
    QMenu* preview = menu->addMenu("&Preview");
    actionSetPreview = preview->addAction("Set Preview", this, [this] { SetPreviewClick(); });
    actionGetPreviewBm = preview->addAction("Get Preview BM", this, [this] { GetPreviewBmClick(); });
    actionClearBlackLocus = preview->addAction("Clear Black Locus", this, [this] { ClearBlackLocusClick(); });
    QMenu* profile = menu->addMenu("P&rofile");
    actionEditCurrent = profile->addAction("Edit Current", this, [this] { EditCurrentClick(); });
    QMenu* test = menu->addMenu("&Test");
    test->addAction("Test Black", this, [this] { TestBlackClick(); });
    actionSetBpCrt = test->addAction("Set BP crt", this, [this] { SetBpCrtClick(); });

    const int top = kMenuHeight + 6;
    huePanel = new QLabel(this);
    huePanel->setGeometry(8, top, kHuePanelWidth, kHuePanelHeight);
    // Without tracking, a label gets move events only while a button is held; the value readout
    // and the cursor change over an anchor need them at other times too.
    huePanel->setMouseTracking(true);
    // A label has no click signal, so its mouse events are caught in eventFilter.
    huePanel->installEventFilter(this);
    scrollHue = new QScrollBar(Qt::Horizontal, this);
    scrollHue->setRange(0, 360);
    scrollHue->setGeometry(8, top + kHuePanelHeight + 6, kHuePanelWidth - 50, 18);
    lblHue = new QLabel("0", this);
    lblHue->setGeometry(8 + kHuePanelWidth - 44, top + kHuePanelHeight + 6, 44, 18);
    // The number beside the bar follows in every case, but the repaint is skipped while loading_
    // is set. The image preview is left alone because it does not depend on the hue on show.
    connect(scrollHue, &QScrollBar::valueChanged, this, [this](int v) {
        lblHue->setText(QString::number(v));
        if (!loading_) RepaintViews();
    });

    auto* params = new QGroupBox("Parameter", this);
    params->setGeometry(8, top + 184, kHuePanelWidth, 84);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 7; ++i) {
        radioParam[i] = new QRadioButton(kParamRadioTexts[i], params);
        // Three columns, filled row by row: button 4 lands in column 1 of row 1 at (126, 40), and
        // button 6 in column 0 of row 2 at (8, 60).
        radioParam[i]->setGeometry(8 + (i % 3) * 118, 20 + (i / 3) * 20, 116, 20);
        // The button's id is the parameter index, which is what idClicked hands to
        // SelectParameter.
        group->addButton(radioParam[i], i);
    }
    radioParam[0]->setChecked(true);
    // idClicked comes from a user's click and not from setChecked, so SelectParameter can check
    // the button itself without being called again.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { SelectParameter(id); });

    struct SliderDef {
        QSlider** slider;
        const char* text;
    };
    // The table holds the addresses of the member pointers, so the loop can create each slider and
    // store it in its member.
    const SliderDef sliders[] = {{&sliderClipping, "Clipping %"},
                                 {&sliderContrast, "Contrast"},
                                 {&sliderSaturation, "Saturation"},
                                 {&sliderBrightness, "Brightness"},
                                 {&sliderGamma, "Gamma"}};
    int y = top + 276;
    for (int i = 0; i < 5; ++i) {
        const SliderDef& d = sliders[i];
        auto* label = new QLabel(d.text, this);
        label->setGeometry(8, y, 80, 20);
        *d.slider = new QSlider(Qt::Horizontal, this);
        (*d.slider)->setRange(0, 100);
        (*d.slider)->setGeometry(90, y, 230, 20);
        QLabel* value = sliderValue[i] = new QLabel(this);
        value->setGeometry(326, y, 40, 20);
        // Sliders count in hundredths, so position 37 reads "0.37". The label is updated during
        // loading as well; SliderChange returns early then.
        connect(*d.slider, &QSlider::valueChanged, this, [this, value](int v) {
            value->setText(QString::number(v / 100.0, 'f', 2));
            SliderChange();
        });
        y += 24;
    }

    // The hue plane, the hue bars and the anchor commands beside them.
    const int px = 380;
    planePanel = new QLabel(this);
    planePanel->setGeometry(px, top, kPlanePanelWidth, kPlanePanelHeight);
    planePanel->setMouseTracking(true);
    planePanel->installEventFilter(this);
    barsPrinter = new QLabel(this);
    barsPrinter->setGeometry(px, top + kPlanePanelHeight + 6, kPlanePanelWidth, 20);
    barsPrinter->installEventFilter(this);
    barsMapped = new QLabel(this);
    barsMapped->setGeometry(px, top + kPlanePanelHeight + 28, kPlanePanelWidth, 20);
    int ry = top + kPlanePanelHeight + 52;
    auto* barsLabel = new QLabel("No. Bars", this);
    barsLabel->setGeometry(px, ry, 60, 22);
    spinBars = new QSpinBox(this);
    spinBars->setRange(1, kPlanePanelWidth);
    // Set before the connection below, so this first value triggers no painting.
    spinBars->setValue(kDefaultBars);
    spinBars->setGeometry(px + 62, ry, 60, 22);
    connect(spinBars, &QSpinBox::valueChanged, this, [this] { PaintHueBars(); });
    checkLcMap = new QCheckBox("LC Map", this);
    checkLcMap->setGeometry(px + 140, ry, 80, 22);
    connect(checkLcMap, &QCheckBox::toggled, this, [this](bool on) {
        // Stored even while loading, when it just writes back the value LoadControls took from the
        // core.
        core_.gma.lcMap = on;
        if (loading_) return;
        RepaintAll();
    });
    comboMethod = new QComboBox(this);
    // Adding the first item moves the current index to 0 and emits a change, which nothing is
    // connected to yet.
    comboMethod->addItems({"0. Default", "1. K Clip"});
    comboMethod->setGeometry(px + 226, ry, 100, 22);
    connect(comboMethod, &QComboBox::currentIndexChanged, this, [this](int i) {
        // A combo box reports -1 when nothing is selected, and that must not reach the record as a
        // method.
        if (loading_ || i < 0) return;
        core_.gma.working.method = i;
        RepaintAll();
    });

    // The RGB plane behind the hue plane, and the colour under the pointer.
    ry += 30;
    checkDrawRgb = new QCheckBox("DrawRGB", this);
    checkDrawRgb->setGeometry(px, ry, 90, 22);
    btnShowMapped = Button(this, "Mapped", px + 94, ry, 70, 22);
    btnShowMapped->setCheckable(true);
    btnShowMapped->setToolTip("Show the RGB plane after the gamut mapping");
    connect(checkDrawRgb, &QCheckBox::toggled, this, [this] { PaintPlanePanel(); });
    connect(btnShowMapped, &QPushButton::toggled, this, [this] { PaintPlanePanel(); });
    auto* pointerLabel = new QLabel("Pointer", this);
    pointerLabel->setGeometry(px + 226, ry, 50, 22);
    swatchPointer = new QLabel(this);
    swatchPointer->setGeometry(px + 280, ry, 46, 22);
    swatchPointer->setFrameShape(QFrame::Box);
    swatchPointer->setToolTip("The colour under the pointer in the hue plane (Ctrl: after the compression)");

    // The image preview's switches.
    ry += 30;
    checkDrawPreview = new QCheckBox("DrawPreview", this);
    checkDrawPreview->setGeometry(px, ry, 104, 22);
    checkGm = new QCheckBox("GM", this);
    checkGm->setGeometry(px + 108, ry, 50, 22);
    // Checked before the loop below connects the box, so it starts no preview.
    checkGm->setChecked(true);
    checkMon = new QCheckBox("Mon", this);
    checkMon->setGeometry(px + 160, ry, 56, 22);
    checkQuickMap = new QCheckBox("Quick map", this);
    checkQuickMap->setGeometry(px + 226, ry, 100, 22);
    for (QCheckBox* box : {checkDrawPreview, checkGm, checkMon, checkQuickMap})
        connect(box, &QCheckBox::toggled, this, [this] { PaintImagePreview(); });

    const int cx = px + kPlanePanelWidth + 8;  // 788
    int cy = top;
    btnLt = Button(this, "LT", cx, cy);
    btnLs = Button(this, "LS", cx + 36, cy);
    // The first button of a row moves cy down by 28 and the second reuses it, so the order of
    // these statements fixes the layout.
    btnFocal = Button(this, "?", cx, cy += 28);
    btnH = Button(this, "H", cx + 36, cy);
    btnH1 = Button(this, "H1", cx, cy += 28);
    btnHue = Button(this, "Hue", cx + 36, cy);
    btnClr = Button(this, "CLR", cx, cy += 28);
    btnReset = Button(this, "Reset", cx + 36, cy);
    btnStore = Button(this, "Store", cx, cy += 28);
    btnRecall = Button(this, "Recall", cx + 36, cy);
    btnMemory[0] = Button(this, "1", cx, cy += 28);
    btnMemory[1] = Button(this, "2", cx + 36, cy);
    // Columns are 36 pixels apart, and at Button's default width of 44 neighbours would overlap,
    // so they are narrowed to 34.
    for (QPushButton* b : {btnLt, btnLs, btnFocal, btnH, btnH1, btnHue, btnClr, btnReset, btnStore, btnRecall,
                           btnMemory[0], btnMemory[1]})
        b->resize(34, 24);
    btnCrt = Button(this, "CRT", cx, cy += 28, 70);
    btnSetView = Button(this, "Set View", cx, cy += 28, 70);
    connect(btnLt, &QPushButton::clicked, this, [this] { LtClick(); });
    connect(btnLs, &QPushButton::clicked, this, [this] { LsClick(); });
    connect(btnFocal, &QPushButton::clicked, this, [this] { FocalClick(); });
    connect(btnH, &QPushButton::clicked, this, [this] { HClick(); });
    connect(btnH1, &QPushButton::clicked, this, [this] { H1Click(); });
    connect(btnHue, &QPushButton::clicked, this, [this] { HueClick(); });
    connect(btnClr, &QPushButton::clicked, this, [this] { ClrClick(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { ResetClick(); });
    connect(btnStore, &QPushButton::clicked, this, [this] { StoreClick(); });
    connect(btnRecall, &QPushButton::clicked, this, [this] { RecallClick(); });
    // clicked is not emitted for the right button, which stores into a memory, so these two
    // buttons are watched by eventFilter instead of being connected.
    for (int m = 0; m < 2; ++m) {
        btnMemory[m]->installEventFilter(this);
    }
    connect(btnCrt, &QPushButton::clicked, this, [this] { CrtClick(); });
    connect(btnSetView, &QPushButton::clicked, this, [this] { SetViewClick(); });

    // Profile and section (left), the image box (right).
    const int leftWidth = kGmaEditorWidth - kImageBoxWidth - 16;  // 620
    int by = top + 410;
    imageBox = new QLabel(this);
    imageBox->setGeometry(kGmaEditorWidth - kImageBoxWidth - 8, by, kImageBoxWidth, kImageBoxHeight);
    imageBox->setFrameShape(QFrame::Box);
    imageBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imageBox->setToolTip("Left click: pick a colour; right click: paste the clipboard's picture");
    imageBox->installEventFilter(this);
    lblProfile = new QLabel(kNoProfileCaption, this);
    lblProfile->setGeometry(8, by, leftWidth - 206, 22);
    lblProfile->setFrameShape(QFrame::Panel);
    lblProfile->setFrameShadow(QFrame::Sunken);
    lblProfile->setCursor(Qt::PointingHandCursor);
    lblProfile->installEventFilter(this);
    btnMakeGamut = Button(this, "Make Gamut", leftWidth - 192, by, 84, 22);
    btnMakeGamut->setEnabled(false);  // until a profile is loaded; it has no action
    btnLoad = Button(this, "Load", leftWidth - 104, by, 50, 22);
    checkLut = new QCheckBox("LUT", this);
    checkLut->setGeometry(leftWidth - 50, by, 54, 22);
    connect(btnLoad, &QPushButton::clicked, this, [this] { LoadInkTableClick(); });
    // Switching on loads the ink table at once. Switching off only ends the automatic inspection
    // that PickColor does while the box is checked.
    connect(checkLut, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !loading_) LoadInkTableClick();
    });
    by += 30;
    comboSection = new QComboBox(this);
    for (int i = 0; i < kSectionCount; ++i) comboSection->addItem(QString("GMA_%1").arg(i));
    comboSection->setGeometry(8, by, 80, 22);
    editDescription = new QLineEdit(this);
    editDescription->setMaxLength(kDescriptionLength);
    editDescription->setGeometry(94, by, 180, 22);
    comboIntent = new QComboBox(this);
    for (const char* s : kIntentItems) comboIntent->addItem(s);
    comboIntent->setGeometry(280, by, 108, 22);
    btnWrite = Button(this, "Write to Profile", 394, by, 104, 22);
    btnRead = Button(this, "Read from Profile", 502, by, leftWidth - 502, 22);
    connect(btnWrite, &QPushButton::clicked, this, [this] { WriteToProfileClick(); });
    connect(btnRead, &QPushButton::clicked, this, [this] { ReadFromProfileClick(); });
    by += 30;
    const char* presetTexts[4] = {"Ac", "St", "Ph", "Df"};
    for (int i = 0; i < 4; ++i) {
        btnPreset[i] = Button(this, presetTexts[i], 8 + i * 40, by, 36, 24);
        // Left and right clicks do different things on a preset, so the event filter handles both.
        btnPreset[i]->installEventFilter(this);
    }
    btnCopy = Button(this, "Copy to Clipboard", 170, by, 130, 24);
    connect(btnCopy, &QPushButton::clicked, this, [this] { CopyToClipboardClick(); });

    // Gamut boundary commands.
    by += 28;
    auto* gbdBox = new QGroupBox("GBD", this);
    gbdBox->setGeometry(8, by, leftWidth - 8, 52);
    btnSmoothHa = Button(gbdBox, "Smooth Ha", 8, 20, 80, 24);
    btnSmoothLa = Button(gbdBox, "Smooth La", 92, 20, 80, 24);
    btnSmoothInk = Button(gbdBox, "Smooth Ink", 176, 20, 84, 24);
    btnMinAngle = Button(gbdBox, "Set Min Angle", 264, 20, 100, 24);
    btnRecalcPolar = Button(gbdBox, "Recalc Polar", 368, 20, 96, 24);
    btnSaveGbd = Button(gbdBox, "Save GBD", 468, 20, 76, 24);
    connect(btnSmoothHa, &QPushButton::clicked, this, [this] { SmoothClick(SmoothingDirection::HueBands); });
    connect(btnSmoothLa, &QPushButton::clicked, this, [this] { SmoothClick(SmoothingDirection::ElevationColumns); });
    connect(btnSmoothInk, &QPushButton::clicked, this, [this] { SmoothInkClick(); });
    connect(btnMinAngle, &QPushButton::clicked, this, [this] { SetMinAngleClick(); });
    connect(btnRecalcPolar, &QPushButton::clicked, this, [this] { RecalcPolarClick(); });
    connect(btnSaveGbd, &QPushButton::clicked, this, [this] { SaveGbdClick(); });
    btnTestBlack = Button(gbdBox, "Test Black", 0, 0, 1, 1);
    btnTestBlack->hide();

    // The inspector: the picked colour (a click opens the colour dialog), the
    // mapped colour below it, the memo and the six ink bars.
    by += 60;
    swatchInspect = Button(this, "", 8, by, 36, 36);
    swatchInspect->setToolTip("The picked colour; click to choose one");
    connect(swatchInspect, &QPushButton::clicked, this, [this] { SwatchClick(); });
    swatchMapped = new QLabel(this);
    swatchMapped->setGeometry(8, by + 42, 36, 36);
    swatchMapped->setFrameShape(QFrame::Box);
    swatchMapped->setToolTip("The picked colour after the gamut mapping");
    btnInspect = Button(this, "INSPECT", 50, by, 80, 36);
    connect(btnInspect, &QPushButton::clicked, this, [this] { InspectClick(); });
    memoInspect = new QPlainTextEdit(this);
    memoInspect->setReadOnly(true);
    memoInspect->setFont(QFont("Monospace", 8));
    memoInspect->setGeometry(136, by, 300, kGmaEditorHeight - by - 8);
    inkBars = new QLabel(this);
    inkBars->setGeometry(442, by, leftWidth - 442, 6 * 22);
    // An all-zero array draws empty bars with their names and frames, so the panel is complete
    // before the first inspection.
    PaintInkBars({});
    PaintSwatch(swatchInspect, picked_);
    PaintSwatch(swatchMapped, pickedMapped_);
    PaintSwatch(swatchPointer, pointer_);

    // Created idle: EditCurrentClick starts it once an editor is running, and PollTextEditor stops
    // it.
    editorPoll_ = new QTimer(this);
    editorPoll_->setInterval(kTextEditorPollMs);
    connect(editorPoll_, &QTimer::timeout, this, [this] { PollTextEditor(); });
}

// Shows the working record in the controls. loading_ matters because setting one slider would
// otherwise run SliderChange, which reads all five and would overwrite the record with the old
// positions of those not yet set. Call it after replacing the record and before repainting.
void Tfmakegma::LoadControls() {
    const GmaSettings& g = core_.gma.working;
    loading_ = true;
    editDescription->setText(QString::fromStdString(g.description.str()));
    // A stored value outside the list selects the nearest entry, so intent 9 shows as entry 5. The
    // record itself is not changed here.
    comboIntent->setCurrentIndex(std::clamp(int(g.intent), 0, 5));
    comboMethod->setCurrentIndex(std::clamp(int(g.method), 0, 1));
    // Rounding matters because the product can fall just short: 28.9999 must give 29, while
    // truncation would give 28. A value outside 0..1 puts the slider at the end of its range.
    sliderClipping->setValue(int(std::lround(g.clipping * 100)));
    sliderContrast->setValue(int(std::lround(g.contrast * 100)));
    sliderSaturation->setValue(int(std::lround(g.saturation * 100)));
    sliderBrightness->setValue(int(std::lround(g.brightness * 100)));
    sliderGamma->setValue(int(std::lround(g.gamma * 100)));
    checkLcMap->setChecked(core_.gma.lcMap);
    loading_ = false;
}

// Runs for a change of any of the five sliders and copies all of them, so the record matches the
// controls whichever one moved.
void Tfmakegma::SliderChange() {
    if (loading_) return;
    GmaSettings& g = core_.gma.working;
    g.clipping = sliderClipping->value() / 100.0;
    g.contrast = sliderContrast->value() / 100.0;
    g.saturation = sliderSaturation->value() / 100.0;
    g.brightness = sliderBrightness->value() / 100.0;
    g.gamma = sliderGamma->value() / 100.0;
    AdjustSourceGamut(core_.gma, core_.gamut);
    RepaintAll();
}

// The scroll bar is where the hue is kept. Its valueChanged signal does the repainting, so setting
// the hue it already has repaints nothing.
void Tfmakegma::SetHue(int degrees) { scrollHue->setValue(std::clamp(degrees, 0, 360)); }
int Tfmakegma::Hue() const { return scrollHue->value(); }
double Tfmakegma::CurrentHueRadians() const { return Hue() * kRadiansPerDegree; }

// The index is limited because it subscripts radioParam and the anchors' params. Only the hue
// panel depends on the chosen parameter, so nothing else is repainted.
void Tfmakegma::SelectParameter(int parameter) {
    parameter_ = std::clamp(parameter, 0, kParamPolarBlend);
    radioParam[parameter_]->setChecked(true);
    PaintHuePanel();
}

// --- views ---------------------------------------------------------------

void Tfmakegma::RepaintAll() {
    // The views come first because they refresh the adjusted source gamut in the core before the
    // preview is mapped with it.
    RepaintViews();
    PaintImagePreview();
}

// Derives the adjusted source gamut again before painting, since PaintPlanePanel draws it. A
// change to the record or to either gamut therefore needs just this call to show up in the three
// panels.
void Tfmakegma::RepaintViews() {
    AdjustSourceGamut(core_.gma, core_.gamut);
    PaintHuePanel();
    PaintPlanePanel();
    PaintHueBars();
}

// Plots the chosen parameter against hue, one pixel per degree. A value of 1 lies at the top edge,
// 0 on the middle line and -1 at the bottom. The marked point is the interpolated value at the
// current hue; a second readout follows the pointer.
void Tfmakegma::PaintHuePanel() {
    QPixmap pm(kHuePanelWidth, kHuePanelHeight);
    pm.fill(Qt::white);
    QPainter p(&pm);
    const int zero = kHuePanelHeight / 2;
    p.setPen(Qt::gray);
    p.drawLine(0, zero, kHuePanelWidth, zero);
    const GmaSettings& g = core_.gma.working;
    auto xOf = [](const GmaHueAnchor& a) { return a.hue / kRadiansPerDegree; };
    auto yOf = [zero](double v) { return zero - zero * v; };
    for (const auto& a : g.anchors) {
        p.setPen(AnchorColour(a));
        p.drawLine(QPointF(xOf(a), 0), QPointF(xOf(a), kHuePanelHeight));
    }
    if (showChromaMaxima_) {
        // The maxima are used directly as pixel rows and do not go through yOf, so their scale is
        // separate from that of the parameter curve.
        const auto maxima = chromaMaximaByDegree(core_.gamut.printer, core_.gamut.source);
        for (int d = 0; d < 360; ++d) {
            p.setPen(Qt::black);
            p.drawPoint(QPointF(d, maxima[d].printer));
            p.setPen(Qt::blue);
            p.drawPoint(QPointF(d, maxima[d].source));
        }
    }
    p.setPen(QPen(Qt::black, 1));
    for (int n = 0; n < kGmaAnchorCount; ++n) {
        const GmaHueAnchor& a = g.anchors[n];
        const GmaHueAnchor& b = g.anchors[(n + 1) % kGmaAnchorCount];
        // The last anchor joins the first one a full turn later. With anchors at 330 and 30
        // degrees the segment runs from 330 to 390, past the right edge.
        const double xb = n + 1 < kGmaAnchorCount ? xOf(b) : xOf(b) + 360;
        const QPointF pa(xOf(a), yOf(a.params[parameter_])), pb(xb, yOf(b.params[parameter_]));
        p.drawLine(pa, pb);
        // The same segment moved one turn to the left, here from -30 to 30, fills the gap before
        // the first anchor.
        if (n + 1 == kGmaAnchorCount) p.drawLine(pa - QPointF(360, 0), pb - QPointF(360, 0));
        p.setBrush(AnchorColour(a));
        p.drawEllipse(pa, 3, 3);
    }
    const double value = HueParameter(g, parameter_, CurrentHueRadians());
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(Hue() - 1, yOf(value) - 1, 3, 3));
    // The text start is held 40 pixels from the right edge so that the number stays visible at
    // high hues.
    p.drawText(QPointF(std::min(Hue() + 4, kHuePanelWidth - 40), yOf(value) - 4), QString::number(value, 'f', 3));
    // A negative hoverX_ means no pointer position to show, and during a drag the anchor's own
    // value is shown instead.
    if (dragAnchor_ < 0 && hoverX_ >= 0) {
        // The interpolated value at the pointer's hue.
        const double atPointer = HueParameter(g, parameter_, hoverX_ * kRadiansPerDegree);
        p.setPen(Qt::darkGray);
        p.drawLine(QPointF(hoverX_ - 3, yOf(atPointer)), QPointF(hoverX_ + 3, yOf(atPointer)));
        p.drawText(QPointF(std::min(hoverX_ + 4, kHuePanelWidth - 40), yOf(atPointer) + 14),
                   QString::number(atPointer, 'f', 3));
    }
    if (dragAnchor_ >= 0)
        p.drawText(QPointF(4, 12), QString("%1 %2")
                                       .arg(QString::fromStdString(g.anchors[dragAnchor_].name.str()))
                                       .arg(g.anchors[dragAnchor_].params[parameter_], 0, 'f', 3));
    // Ending the painter completes the drawing before the label takes its copy of the pixmap.
    p.end();
    huePanel->setPixmap(pm);
}

// Paints the plane of chroma and lightness at the current hue from back to front: RGB plane, focal
// band, net, target, both gamut outlines and the clicked colour. The order matters, as later
// layers cover earlier ones.
void Tfmakegma::PaintPlanePanel() {
    QPixmap pm(kPlanePanelWidth, kPlanePanelHeight);
    pm.fill(Qt::white);
    QPainter p(&pm);
    const double hue = CurrentHueRadians();
    if (checkDrawRgb->isChecked()) p.drawImage(0, 0, ToImage(RgbPlane(core_, hue, btnShowMapped->isChecked())));
    p.setRenderHint(QPainter::Antialiasing);
    const GmaSettings& g = core_.gma.working;
    // J and C are the lambda's own copies, which AdjustLightnessChroma changes in place before
    // they are turned into a point.
    auto adjusted = [&](double J, double C) {
        AdjustLightnessChroma(core_.gma, core_.gamut, J, C, hue);
        return PlanePoint(C, J);
    };
    // Focal band (method 0) or the knee (method 1).
    const double target = 50 + 50 * HueParameter(g, kParamTarget, hue);
    // The band runs from the focal lightness for J = 0 to that for J = 100 over the full panel
    // width. The upper value comes first because y grows downwards.
    if (g.method == kMethodDefault) {
        const double lo = FocalLightness(g, 0, hue), hi = FocalLightness(g, 100, hue);
        p.fillRect(QRectF(PlanePoint(0, hi), PlanePoint(kPlanePanelWidth / 2.0, lo)), QColor(255, 255, 160));
    }
    // The net of constant J and constant C after the adjustments.
    p.setPen(QPen(QColor(192, 192, 192), 1));
    // One line per constant J, in short steps of C so that the bends made by the adjustments show.
    // Without adjustments the lines would be straight.
    for (int J = 0; J <= 100; J += 10) {
        QPolygonF line;
        for (int C = 0; C <= 200; C += 5) line << adjusted(J, C);
        p.drawPolyline(line);
    }
    for (int C = 0; C <= 200; C += 10) {
        QPolygonF line;
        for (int J = 0; J <= 100; J += 2) line << adjusted(J, C);
        p.drawPolyline(line);
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // The target parameter maps 0 to J = 50 and 0.2 to J = 60, marked on the neutral axis at C =
    // 0.
    p.drawEllipse(PlanePoint(0, target), 4, 4);
    if (g.method == kMethodKneeClip) {
        // The knee's chroma uses the same scale as the target: a spread of 0.32 gives C = 66. The
        // two lines below join the knee to the printer's black and to J = 100.
        const QPointF cusp = PlanePoint(50 + 50 * HueParameter(g, kParamTargetSpread, hue), target);
        p.drawEllipse(cusp, 4, 4);
        p.drawLine(PlanePoint(0, core_.gamut.printer.blackJ), cusp);
        p.drawLine(PlanePoint(0, 100), cusp);
    }
    // The printer gamut at the hue turned by the hue shift.
    const double printerHue = hue + HueParameter(g, kParamHueShift, hue) * kHueShiftRange;
    QPolygonF printer;
    // The outline starts at black and ends at J = 100 on the axis, which closes the shape the
    // elevation steps leave open at both ends.
    printer << PlanePoint(0, core_.gamut.printer.blackJ);
    for (int e = 0; e < kGamutSteps; ++e) {
        const Jab b = BoundaryAtHue(core_.gamut.printer, e, printerHue);
        printer << PlanePoint(ChromaOf(b), b.J);
    }
    printer << PlanePoint(0, 100);
    p.setPen(QPen(Qt::blue, 2));
    p.drawPolyline(printer);
    // The adjusted source gamut, its chroma maximum and the focal point.
    QPolygonF source;
    // Starts at zero chroma, and the strict comparison below keeps the first of several equally
    // wide points.
    Jab widest{};
    source << PlanePoint(0, core_.gamut.adjusted.blackJ);
    for (int e = 0; e < kGamutSteps; ++e) {
        const Jab b = BoundaryAtHue(core_.gamut.adjusted, e, hue);
        source << PlanePoint(ChromaOf(b), b.J);
        if (ChromaOf(b) > ChromaOf(widest)) widest = b;
    }
    source << PlanePoint(0, 100);
    p.setPen(QPen(QColor(0, 160, 0), 2));
    p.drawPolyline(source);
    p.drawEllipse(PlanePoint(ChromaOf(widest), widest.J), 3, 3);
    p.setPen(QPen(QColor(0, 128, 0), 1, Qt::DotLine));
    // Shows the direction in which the widest source colour is aimed: from it to its focal
    // lightness on the axis.
    p.drawLine(PlanePoint(0, FocalLightness(g, widest.J, hue)), PlanePoint(ChromaOf(widest), widest.J));
    // A clicked colour's path into the printer gamut.
    if (hasClick_) {
        p.setPen(QPen(Qt::red, 1));
        const QPointF from = PlanePoint(ChromaOf(click_), click_.J),
                      to = PlanePoint(ChromaOf(clickMapped_), clickMapped_.J);
        p.drawLine(from, to);
        p.drawRect(QRectF(from - QPointF(2, 2), QSizeF(4, 4)));
        p.drawEllipse(to, 3, 3);
        if (clickRings_)
            for (int r = 1; r <= kClickRings; ++r) {
                // The first ring has a radius of 10 pixels and the fourth 40, which is 20 units of
                // J or C.
                const double radius = 2 * kClickRingStep * r;  // two pixels per J or C unit
                p.drawEllipse(from, radius, radius);
            }
    }
    p.setPen(Qt::black);
    p.drawText(QPointF(kPlanePanelWidth - 60, 14), QString("H %1").arg(Hue()));
    p.end();
    planePanel->setPixmap(pm);
}

// Samples the printer's boundary at the current hue from dark to light, and paints the colours as
// they are in the upper strip and after the mapping in the lower one.
void Tfmakegma::PaintHueBars() {
    const int n = spinBars->value();
    const double hue = CurrentHueRadians();
    QPixmap top(kPlanePanelWidth, 20), mapped(kPlanePanelWidth, 20);
    QPainter pt(&top), pm(&mapped);
    for (int a = 0; a < n; ++a) {
        // The middle of each bar's share of the half turn from -90 to 90 degrees. With 24 bars the
        // first lies at -86.25 degrees and the last at 86.25, so the poles themselves are not
        // sampled.
        const double elevation = (a + 0.5) * kPi / n - kPi / 2;
        const double r =
            BoundaryRadius(core_.gamut.printer, hue, elevation, kBoundaryPoleScale, 0, core_.gamut.printer.blackJ);
        Jab c = FromPolar({hue, elevation, r});
        // The extra pixel of width closes gaps from fractional edges; the next bar paints over it.
        const QRectF bar(double(a) * kPlanePanelWidth / n, 0, double(kPlanePanelWidth) / n + 1, 20);
        pt.fillRect(bar, ToQColor(JAB_To_RGB(core_.colour, c)));
        // Changes c in place, so the unmapped bar has to be painted before this call.
        ApplyGma(core_.gma, core_.gamut, c);
        pm.fillRect(bar, ToQColor(JAB_To_RGB(core_.colour, c)));
    }
    pt.end();
    pm.end();
    barsPrinter->setPixmap(top);
    barsMapped->setPixmap(mapped);
}

// Draws six labelled bars for ink amounts of 0..255. The length is limited to that range while the
// printed number is the amount as given.
void Tfmakegma::PaintInkBars(const std::array<int, 6>& bars) {
    QPixmap pm(inkBars->width(), inkBars->height());
    pm.fill(palette().color(QPalette::Window));
    QPainter p(&pm);
    const QColor colours[6] = {Qt::black, Qt::cyan, Qt::magenta, Qt::yellow, QColor(255, 128, 0), Qt::green};
    constexpr int kNameWidth = 56, kValueWidth = 28;
    const int barWidth = pm.width() - kNameWidth - kValueWidth - 4;
    for (int i = 0; i < 6; ++i) {
        const int y = i * 22 + 3;
        p.setPen(Qt::black);
        p.drawText(QRect(0, y, kNameWidth, 16), Qt::AlignVCenter, kInspectorInkNames[i]);
        // Multiplying before dividing keeps the integer result exact to a pixel: with a bar width
        // of 90, an amount of 128 gives 11520 / 255 = 45.
        p.fillRect(QRect(kNameWidth, y, std::clamp(bars[i], 0, 255) * barWidth / 255, 16), colours[i]);
        p.drawRect(QRect(kNameWidth, y, barWidth, 16));
        p.drawText(QRect(kNameWidth + barWidth + 4, y, kValueWidth, 16), Qt::AlignVCenter | Qt::AlignRight,
                   QString::number(bars[i]));
    }
    p.end();
    inkBars->setPixmap(pm);
}

// --- mouse ---------------------------------------------------------------

bool Tfmakegma::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    // The cast is valid because the test above lets through just three types, and those are
    // delivered as QMouseEvent.
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint pos = me->position().toPoint();
    const bool ctrl = me->modifiers() & Qt::ControlModifier;
    if (watched == huePanel) {
        if (type == QEvent::MouseButtonPress) HuePanelPress(pos.x(), pos.y(), ctrl);
        if (type == QEvent::MouseMove) HuePanelMove(pos.x(), pos.y(), ctrl);
        if (type == QEvent::MouseButtonRelease) HuePanelRelease();
        return true;
    }
    if (watched == planePanel && type == QEvent::MouseMove) {
        PlanePanelMove(pos.x(), pos.y(), ctrl);
        return true;
    }
    // From here on a release counts as the click, so presses and moves go on to the base class.
    if (type != QEvent::MouseButtonRelease) return QDialog::eventFilter(watched, event);
    const bool left = me->button() == Qt::LeftButton;
    if (watched == planePanel) {
        PlanePanelClick(pos.x(), pos.y(), me->modifiers() & Qt::ShiftModifier);
        return true;
    }
    if (watched == imageBox) {
        ImageBoxClick(pos.x(), pos.y(), me->button() == Qt::RightButton);
        return true;
    }
    if (watched == lblProfile) {
        OpenProfileClick();
        return true;
    }
    if (watched == barsPrinter) {
        const int n = spinBars->value();
        // The reverse of the bar layout in PaintHueBars: with 24 bars on 400 pixels, x = 100 is
        // bar 6. The limit is needed because a release can arrive with the pointer outside the
        // label.
        const int a = std::clamp(pos.x() * n / kPlanePanelWidth, 0, n - 1);
        const double hue = CurrentHueRadians(), elevation = (a + 0.5) * kPi / n - kPi / 2;
        // The same hue, elevation and boundary call as in PaintHueBars, so the colour picked is
        // the one painted in the upper bar.
        const Jab c = FromPolar(
            {hue, elevation,
             BoundaryRadius(core_.gamut.printer, hue, elevation, kBoundaryPoleScale, 0, core_.gamut.printer.blackJ)});
        const Rgb rgb = JAB_To_RGB(core_.colour, c);
        PickColor(rgb.r, rgb.g, rgb.b);
        return true;
    }
    for (int m = 0; m < 2; ++m)
        if (watched == btnMemory[m]) {
            // Memories are numbered from 1, while the buttons are indexed from 0.
            MemoryClick(m + 1, me->button() == Qt::RightButton);
            return true;
        }
    // This order must match the button texts Ac, St, Ph, Df set in BuildControls, since both are
    // indexed by i.
    constexpr GmaPresetKind kinds[4] = {GmaPresetKind::Accurate, GmaPresetKind::Saturation, GmaPresetKind::Photo,
                                        GmaPresetKind::Default};
    for (int i = 0; i < 4; ++i)
        if (watched == btnPreset[i]) {
            PresetClick(kinds[i], left);
            return true;
        }
    return QDialog::eventFilter(watched, event);
}

// Looks for an anchor within 5 pixels in both directions and starts a drag on it. The loop does
// not stop at a hit, so of overlapping anchors the last one is taken.
void Tfmakegma::HuePanelPress(int x, int y, bool ctrl) {
    const GmaSettings& g = core_.gma.working;
    dragAnchor_ = -1;
    for (int n = 0; n < kGmaAnchorCount; ++n) {
        const double ax = g.anchors[n].hue / kRadiansPerDegree;
        const double ay = kHuePanelHeight / 2.0 * (1 - g.anchors[n].params[parameter_]);
        if (std::abs(ax - x) <= kAnchorPickDistance && std::abs(ay - y) <= kAnchorPickDistance) dragAnchor_ = n;
    }
    // Applies the pointer's height at once, so a click without movement also sets the value.
    if (dragAnchor_ >= 0) HuePanelMove(x, y, ctrl);
}

// Without a drag it updates the cursor and the readout; with one it writes the value at the
// pointer's height into the record. Only this panel is repainted on a move, and HuePanelRelease
// does the rest.
void Tfmakegma::HuePanelMove(int x, int y, bool ctrl) {
    if (dragAnchor_ < 0) {
        huePanel->setCursor(Qt::ArrowCursor);
        const GmaSettings& g = core_.gma.working;
        for (const auto& a : g.anchors)
            if (std::abs(a.hue / kRadiansPerDegree - x) <= kAnchorPickDistance &&
                std::abs(kHuePanelHeight / 2.0 * (1 - a.params[parameter_]) - y) <= kAnchorPickDistance)
                huePanel->setCursor(Qt::SizeVerCursor);
        hoverX_ = std::clamp(x, 0, kHuePanelWidth - 1);
        PaintHuePanel();
        return;
    }
    const double value = parameterFromPanelY(y);
    // Ctrl gives the value to all anchors, not just the one being dragged.
    if (ctrl)
        setParameterAtAllAnchors(core_.gma.working, parameter_, value);
    else
        core_.gma.working.anchors[dragAnchor_].params[parameter_] = value;
    // The flag keeps the scroll bar's signal from repainting the other panels at each mouse move,
    // while the hue number still follows the dragged anchor.
    loading_ = true;
    SetHue(int(std::lround(core_.gma.working.anchors[dragAnchor_].hue / kRadiansPerDegree)));
    loading_ = false;
    PaintHuePanel();
}

// Brings the other views and the image preview up to date once, at the end of a drag. A release
// without a drag changes nothing.
void Tfmakegma::HuePanelRelease() {
    if (dragAnchor_ < 0) return;
    dragAnchor_ = -1;
    RepaintAll();
}

// Turns the click back into chroma and lightness, the reverse of PlanePoint: in a panel 200 high,
// (120, 80) gives C = 60 and J = 60. The compressed copy is kept beside the original so that the
// path between them can be drawn on later repaints too.
void Tfmakegma::PlanePanelClick(int x, int y, bool shift) {
    const double C = x / 2.0, J = (kPlanePanelHeight - y) / 2.0;
    click_ = AtHue(J, C, CurrentHueRadians());
    clickMapped_ = click_;
    CompressToGamut(core_.gma, core_.gamut, clickMapped_);
    hasClick_ = true;
    clickRings_ = shift;
    PaintPlanePanel();
}

void Tfmakegma::PlanePanelMove(int x, int y, bool ctrl) {
    const double C = x / 2.0, J = (kPlanePanelHeight - y) / 2.0;
    Jab c = AtHue(J, C, CurrentHueRadians());
    if (ctrl) CompressToGamut(core_.gma, core_.gamut, c);
    pointer_ = JAB_To_RGB(core_.colour, c);
    // Clears the flag in the shared colour state, so that a colour merely passed over by the
    // pointer leaves no mark there.
    core_.colour.outOfGamut = false;
    PaintSwatch(swatchPointer, pointer_);
}

// The common end of the ways to pick a colour: image box, hue bars and colour dialog. It stores
// the colour, follows it through adjustment and compression, and moves the hue plane to its hue.
// R, G and B may lie outside 0..255; only the swatch is limited.
void Tfmakegma::PickColor(int R, int G, int B) {
    picked_ = {R, G, B};
    PaintSwatch(swatchInspect, picked_);
    const Jab jab = RGB_To_JAB(core_.colour, R, G, B);
    double hue = std::atan2(jab.bc, jab.ac);
    // atan2 gives -180 to 180 degrees, and the panels count from 0 to 360, so -30 becomes 330.
    if (hue < 0) hue += kTwoPi;
    // The hue plane marks the colour after the lightness/chroma adjustments
    // and, joined by a red line, after the compression.
    double J = jab.J, C = ChromaOf(jab);
    AdjustLightnessChroma(core_.gma, core_.gamut, J, C, hue);
    click_ = AtHue(J, C, hue);
    // CompressToGamut works in place, so it gets a copy and click_ keeps the start of the path.
    clickMapped_ = click_;
    CompressToGamut(core_.gma, core_.gamut, clickMapped_);
    hasClick_ = true;
    clickRings_ = false;
    pickedMapped_ = JAB_To_RGB(core_.colour, clickMapped_);
    core_.colour.outOfGamut = false;
    PaintSwatch(swatchMapped, pickedMapped_);
    // Rounding can reach 360, as with 359.7, and the remainder turns that into 0.
    SetHue(int(std::lround(hue / kRadiansPerDegree)) % 360);
    // Needed although SetHue repaints: when the rounded hue equals the current one the scroll bar
    // sends no signal, and the new mark would not appear.
    PaintPlanePanel();
    if (checkLut->isChecked()) InspectClick();
}

void Tfmakegma::PaintSwatch(QWidget* swatch, const Rgb& c) {
    const QColor q = ToQColor(c);
    // A style sheet colours push buttons and labels alike, which is why this takes a plain
    // QWidget.
    swatch->setStyleSheet(
        QString("background-color: rgb(%1,%2,%3); border: 1px solid black").arg(q.red()).arg(q.green()).arg(q.blue()));
}

void Tfmakegma::SwatchClick() {
    if (!chooseColour) return;
    const auto c = chooseColour(ToQColor(picked_));
    if (c) PickColor(c->red(), c->green(), c->blue());
}

// --- the image preview -----------------------------------------------------

void Tfmakegma::SetWorkingImage(const ColourPicture& image) {
    int w = image.width, h = image.height;
    // w and h start as the picture's own size and receive the fitted one; resampling is skipped
    // when they come back unchanged.
    FitPreviewSize(image.width, image.height, kWorkingImageFit, kWorkingImageFit, w, h);
    workingImage_ = (w == image.width && h == image.height) ? image : ResamplePicture(image, w, h);
    platform::ui().setBusyCursor(true);
    BuildPreview(preview_, core_.colour, workingImage_, kWorkingImageColours);
    platform::ui().setBusyCursor(false);
    PaintImagePreview();
}

// Draws the picture at the top left of the box with a border of one pixel. An empty picture leaves
// the box white.
void Tfmakegma::ShowImage(const ColourPicture& picture) {
    shownImage_ = picture;
    QPixmap pm(kImageBoxWidth, kImageBoxHeight);
    pm.fill(Qt::white);
    if (!picture.empty()) {
        // Small pictures are not enlarged, since the factor stops at 1. It is kept in a member
        // because ImageBoxClick needs it to find the pixel under the pointer.
        imageScale_ =
            std::min({1.0, double(kImageBoxWidth - 2) / picture.width, double(kImageBoxHeight - 2) / picture.height});
        QPainter p(&pm);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(1, 1, picture.width * imageScale_, picture.height * imageScale_), ToImage(picture));
    }
    imageBox->setPixmap(pm);
}

// Chooses what the image box shows: nothing, the plain working image, the quick version made from
// preview_, or a full mapping of the pixels.
void Tfmakegma::PaintImagePreview() {
    // While a mapping runs its progress callback handles events, so a control can call this again.
    // The early return then keeps a second run from starting inside the first.
    if (workingImage_.empty() || previewRunning_) {
        if (!previewRunning_) ShowImage({});
        return;
    }
    if (!checkDrawPreview->isChecked()) {
        ShowImage(workingImage_);
        return;
    }
    if (checkQuickMap->isChecked()) {
        RemapPreviewPalette(preview_, core_);
        const auto quick = RenderPreview(preview_, 0, 0);
        // RenderPreview can come back empty, in which case the unmapped working image is shown.
        ShowImage(quick ? *quick : workingImage_);
        return;
    }
    // Pixel by pixel; the window stays responsive and Escape stops it.
    previewRunning_ = true;
    // An earlier run may have left this set by Escape, which would stop the new run at its first
    // progress report.
    stopPreview_ = false;
    platform::ui().setBusyCursor(true);
    // The progress callback shows the part done so far and handles waiting events, which is how
    // Escape reaches keyPressEvent. Its result, false once stopPreview_ is set, asks the mapping
    // to stop.
    const ImagePreviewRun run = MapImagePreview(core_, workingImage_, {checkGm->isChecked(), checkMon->isChecked()},
                                                [this](const ImagePreviewRun& sofar) {
                                                    ShowImage(sofar.picture);
                                                    platform::ui().processMessages();
                                                    return !stopPreview_;
                                                });
    platform::ui().setBusyCursor(false);
    previewRunning_ = false;
    // The picture is shown for a stopped run as well; the beep below tells the two cases apart.
    ShowImage(run.picture);
    if (run.stopped) platform::ui().beep();
}

// QDialog closes on Escape. During a preview run the key is used up to stop the run, so the window
// stays open; at other times it closes the form as usual.
void Tfmakegma::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && previewRunning_) {
        stopPreview_ = true;
        return;
    }
    QDialog::keyPressEvent(event);
}

// The right button pastes the clipboard's picture, and other buttons pick the colour under the
// pointer. The colour comes from the working image and not from the mapped picture on show, so the
// pick is the colour before mapping.
void Tfmakegma::ImageBoxClick(int x, int y, bool rightButton) {
    if (rightButton) {
        const QImage pasted = QApplication::clipboard()->image();
        if (pasted.isNull()) {
            platform::ui().messageBox(platform::MessageKind::Warning, "The clipboard holds no picture to paste.",
                                      platform::Button::Ok);
            return;
        }
        SetWorkingImage(ColourPictureFromImage(pasted));
        return;
    }
    if (workingImage_.empty()) return;
    // Undoes the border and the scale used by ShowImage: at a scale of 0.5, x = 101 is column 200.
    const int ix = int((x - 1) / imageScale_), iy = int((y - 1) / imageScale_);
    // The box can be larger than the picture, so a click on its white part has to be ignored.
    if (ix < 0 || iy < 0 || ix >= workingImage_.width || iy >= workingImage_.height) return;
    const std::uint8_t* c = workingImage_.at(ix, iy);
    PickColor(c[0], c[1], c[2]);
}

// Rebuilds the indexed preview with a chosen number of colours. Cancelling either question, or
// giving a count out of range, leaves the present preview as it is.
void Tfmakegma::SetPreviewClick() {
    if (workingImage_.empty()) {
        platform::ui().messageBox(platform::MessageKind::Warning, kNoImageMessage, platform::Button::Ok);
        return;
    }
    const auto colours = AskInteger("Set Preview", "Colors=", std::to_string(kWorkingImageColours));
    if (!colours) return;
    const auto dither = AskInteger("Set Preview", "Dither Level=", "0");
    if (!dither) return;
    // The upper limit is 2 to the power 18, or 262144. Both ends of the range are accepted.
    if (*colours < 0 || *colours > kMaxPreviewColours) {
        platform::ui().messageBox(platform::MessageKind::Error,
                                  "Colors= takes 0 (500 colours) to " + std::to_string(kMaxPreviewColours) + ", not " +
                                      std::to_string(*colours),
                                  platform::Button::Ok);
        return;
    }
    // This is a notice and not a refusal: the preview is still built below.
    if (*dither != 0)
        platform::ui().messageBox(platform::MessageKind::Information,
                                  "The preview is indexed with error diffusion, dither level 0; level " +
                                      std::to_string(*dither) + " is not available.",
                                  platform::Button::Ok);
    platform::ui().setBusyCursor(true);
    BuildPreview(preview_, core_.colour, workingImage_, *colours);
    platform::ui().setBusyCursor(false);
    PaintImagePreview();
}

// Shows the preview with its palette mapped by the current settings, whatever the DrawPreview box
// says. The next PaintImagePreview replaces it.
void Tfmakegma::GetPreviewBmClick() {
    if (!preview_.hasPicture()) {
        platform::ui().messageBox(platform::MessageKind::Warning, kNoImageMessage, platform::Button::Ok);
        return;
    }
    RemapPreviewPalette(preview_, core_);
    if (const auto picture = RenderPreview(preview_, 0, 0)) ShowImage(*picture);
}

void Tfmakegma::ClearBlackLocusClick() {
    core_.colour.blackOffset = {0, 0, 0};
    PaintImagePreview();
}

// --- commands --------------------------------------------------------------

void Tfmakegma::OpenProfileClick() {
    platform::FileDialogRequest request;
    request.title = "Open Profile";
    request.filter = "Profiles (*.ICC *.icc);;Profile text (*.INI *.ini)";
    // Starts the file dialog at the profile now open; the path is empty when there is none.
    request.initialPath = profileFile_.string();
    const auto file = platform::ui().fileDialog(request);
    if (!file) return;
    LoadProfileFile(*file);
}

void Tfmakegma::LoadProfileFile(const std::filesystem::path& profile) {
    // The whites, black offset and gamut as a job's profile load has them;
    // the working record being edited and the LC-map switch stay.
    const GmaSettings working = core_.gma.working;
    // Both values are set aside because LoadProfileGma works on the whole core, and they are put
    // back below whether the load succeeds or throws.
    const bool lcMap = core_.gma.lcMap;
    try {
        LoadProfileGma(core_, profile);
        // Reached only when the load did not throw, so after a failure the form keeps the earlier
        // profile's name and path.
        profileFile_ = profile;
        lblProfile->setText(QString::fromStdString(profile.string()));
        btnMakeGamut->setEnabled(true);
    } catch (const std::exception& e) {
        platform::ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
    }
    core_.gma.working = working;
    core_.gma.lcMap = lcMap;
    RepaintAll();
}

// Opens a profile and, unlike LoadProfileFile, also reads its first section into the working
// record. If reading that section fails the profile stays open and the message says why.
void Tfmakegma::OpenOnProfile(const std::filesystem::path& profile) {
    LoadProfileFile(profile);
    // LoadProfileFile reports failure by message box and not by a result; a path that was not
    // taken over shows that the load failed.
    if (profileFile_ != profile) return;
    try {
        LoadGmaSection(core_.gma.working, comboSection->itemText(0).toStdString(), profile, &core_.gma);
    } catch (const std::exception& e) {
        platform::ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
    }
    // Selects the section just read, so that a later write goes back to the same place.
    comboSection->setCurrentIndex(0);
    LoadControls();
    RepaintAll();
}

// Replaces the record and the LC map switch together. The controls are filled before the repaint,
// with their signals held back by loading_.
void Tfmakegma::SetRecord(const GmaSettings& record, bool lcMap) {
    core_.gma.working = record;
    core_.gma.lcMap = lcMap;
    LoadControls();
    RepaintAll();
}

// Guards the commands that read or write the profile file: it shows the message itself, so a
// caller just returns on false.
bool Tfmakegma::RequireProfile() {
    if (!profileFile_.empty()) return true;
    platform::ui().messageBox(platform::MessageKind::Error, kNoProfileMessage, platform::Button::Ok);
    return false;
}

// Stores the working record in the chosen section. The result is false when no profile is open,
// the user declines or writing fails; the beep marks success.
bool Tfmakegma::WriteSection(bool ask) {
    if (!RequireProfile()) return false;
    if (ask && platform::ui().messageBox(platform::MessageKind::Confirmation, "Write GMA to Profile?",
                                         platform::Button::Yes | platform::Button::No) != platform::Button::Yes)
        return false;
    GmaSettings& g = core_.gma.working;
    // The description and intent fields have no change handler, so their contents enter the record
    // here, just before it is saved.
    g.description.set(editDescription->text().left(kDescriptionLength).toStdString());
    g.intent = comboIntent->currentIndex();
    try {
        SaveGmaSection(g, comboSection->currentText().toStdString(), profileFile_);
    } catch (const std::exception& e) {
        platform::ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
        return false;
    }
    platform::ui().beep();
    return true;
}

void Tfmakegma::WriteToProfileClick() { WriteSection(true); }

void Tfmakegma::ReadFromProfileClick() {
    if (!RequireProfile()) return;
    try {
        LoadGmaSection(core_.gma.working, comboSection->currentText().toStdString(), profileFile_, &core_.gma);
    } catch (const std::exception& e) {
        platform::ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
    }
    // Done after a failed read as well, so the controls show whatever the record holds at that
    // point.
    LoadControls();
    RepaintAll();
}

void Tfmakegma::CopyToClipboardClick() {
    // Works on a copy, so copying to the clipboard does not bring the unsaved description and
    // intent into the working record.
    GmaSettings g = core_.gma.working;
    g.description.set(editDescription->text().toStdString());
    g.intent = comboIntent->currentIndex();
    QApplication::clipboard()->setText(QString::fromStdString(gmaClipboardText(g)));
}

void Tfmakegma::ResetClick() {
    InitGmaSettings(core_.gma.working);
    LoadControls();
    RepaintAll();
}

void Tfmakegma::StoreClick() {
    memories_.store(core_.gma.working);
    platform::ui().beep();
}

// Replaces the working record with the one StoreClick kept, then refills the controls before
// repainting.
void Tfmakegma::RecallClick() {
    memories_.recall(core_.gma.working);
    LoadControls();
    RepaintAll();
    platform::ui().beep();
}

void Tfmakegma::MemoryClick(int memory, bool rightButton) {
    // A right click first stores the record and then goes on to load it from the same memory, so
    // both buttons end with the record and the memory in agreement.
    if (rightButton) memories_.storeIn(memory, core_.gma.working);
    memories_.loadFrom(memory, core_.gma.working);
    LoadControls();
    RepaintAll();
    platform::ui().beep();
}

// Sets just the selected parameter to 0 at the anchors; the other parameters keep their values.
void Tfmakegma::ClrClick() {
    setParameterAtAllAnchors(core_.gma.working, parameter_, 0);
    RepaintAll();
}

void Tfmakegma::LtClick() {
    SetTargetsToCusp(core_.gma.working, core_.gamut.printer);
    RepaintAll();
}

// A cancelled question or an entry that is not a number leaves the spreads untouched. The default
// of 0.66 stands for 66 percent of the cusp's chroma.
void Tfmakegma::LsClick() {
    const auto k = AskNumber("Set KPOINT", "Enter the amount of CUSP Chroma 0-1.0", "0.66");
    if (!k) return;
    SetSpreadFromCuspChroma(core_.gma.working, core_.gamut.printer, *k);
    RepaintAll();
}

// Both numbers are asked for before anything changes, so cancelling the second question also
// discards the first answer.
void Tfmakegma::FocalClick() {
    const auto share = AskNumber("Set KPOINT", "Enter the amount 0..1.0 % of Cusp L*", "0.80");
    if (!share) return;
    const auto above = AskNumber("Set KPOINT", "Enter the amount 0..100 +above BP L*", "8");
    if (!above) return;
    SetFocalRange(core_.gma.working, core_.gamut.printer, *share, *above);
    RepaintAll();
}

void Tfmakegma::HClick() {
    SetHueShiftsToPrinterPeaks(core_.gma.working, core_.gamut.printer);
    RepaintAll();
}

// The flag is up for a single paint, so the chroma curves last until the hue panel is next
// repainted, for example by moving the pointer over it.
void Tfmakegma::H1Click() {
    showChromaMaxima_ = true;
    PaintHuePanel();
    showChromaMaxima_ = false;
}

void Tfmakegma::HueClick() {
    const auto text = platform::ui().inputBox("Set HueShift", "Enter the amount of Hue Shift 0-1.0", "1.0");
    if (!text) return;
    double amount = 0;
    try {
        amount = std::stod(*text);
    } catch (const std::exception&) {
        return;  // an entry that is not a number does nothing
    }
    // The polynomial bank is never loaded, so every corner reads black.
    if (setHueShiftsFromPolynomial(core_.gma.working, PolynomialBank{}, core_.colour, amount)) RepaintAll();
}

// A right click only reads the preset's section from the profile. A left click computes the preset
// from the current record and printer gamut, makes it the working record and offers to write it.
void Tfmakegma::PresetClick(GmaPresetKind kind, bool leftButton) {
    constexpr const char* kSections[4] = {"GMA_1", "GMA_2", "GMA_3", "GMA_0"};
    if (!leftButton) {
        // Indexed by the kind's numeric value, so the enumeration has to run Accurate, Saturation,
        // Photo, Default from 0.
        comboSection->setCurrentText(kSections[int(kind)]);
        ReadFromProfileClick();
        return;
    }
    GmaSettings current = core_.gma.working;
    // The fields may hold text not yet in the record, so the preset is given what the user sees.
    current.description.set(editDescription->text().toStdString());
    current.intent = comboIntent->currentIndex();
    const GmaPreset preset = MakeGmaPreset(kind, current, core_.gamut.printer);
    core_.gma.working = preset.settings;
    comboSection->setCurrentText(QString::fromStdString(preset.section));
    // Must come before WriteSection, which takes description and intent from the controls and
    // would otherwise put the old ones into the new record.
    LoadControls();
    platform::ui().beep();
    RepaintAll();
    WriteSection(true);
}

// Inspects the last picked colour, fills the memo and ink bars and puts the memo's text on the
// clipboard, replacing what was there. PickColor calls this too while the LUT box is checked.
void Tfmakegma::InspectClick() {
    const InspectorResult r = InspectColor(core_, profile_, picked_.r, picked_.g, picked_.b);
    QStringList lines;
    for (const std::string& l : r.lines) lines << QString::fromStdString(l);
    memoInspect->setPlainText(lines.join('\n'));
    PaintInkBars(r.bars);
    QApplication::clipboard()->setText(memoInspect->toPlainText());
}

// Loads the open profile into profile_, which InspectClick uses. The core is passed along too, so
// the working record is copied beforehand and put back after the load.
void Tfmakegma::LoadInkTableClick() {
    if (!RequireProfile()) return;
    try {
        const GmaSettings working = core_.gma.working;
        LoadProfile(profile_, core_, profileFile_.string(), true, 0, profileFile_.parent_path());
        core_.gma.working = working;
    } catch (const std::exception& e) {
        platform::ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
    }
    RepaintAll();
}

// Smooths the printer gamut in memory, in the given direction and with the current angle
// tolerance. Events are handled during the run, and a clock lets it end on a timeout. The views
// are repainted after a timeout too, and the beep means that something changed.
void Tfmakegma::SmoothClick(SmoothingDirection direction) {
    platform::ui().setBusyCursor(true);
    const SmoothingRun run = smoothPrinterGamut(core_.gamut.printer, direction, minAngle_, smoothingClock,
                                                [] { platform::ui().processMessages(); });
    platform::ui().setBusyCursor(false);
    if (run.timedOut)
        platform::ui().messageBox(platform::MessageKind::Error, kSmoothingTimeoutMessage, platform::Button::Ok);
    RepaintAll();
    if (run.changed) platform::ui().beep();
}

// Two complete runs, columns first and then hue bands. Each one repaints and reports its own
// timeout.
void Tfmakegma::SmoothInkClick() {
    SmoothClick(SmoothingDirection::ElevationColumns);
    SmoothClick(SmoothingDirection::HueBands);
}

// Smoothing and recalculating change only the grid in memory; this is the command that writes it
// to the profile.
void Tfmakegma::SaveGbdClick() {
    if (!RequireProfile()) return;
    try {
        SaveGamutToIni(profileFile_, core_.gamut.printer);
    } catch (const std::exception& e) {
        platform::ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
    }
}

void Tfmakegma::SetMinAngleClick() {
    // The new tolerance is used by later smoothing runs and does not change the grid by itself. A
    // cancelled or invalid entry keeps the old one.
    if (const auto v = AskInteger("Set Min Angle", "Enter Minimum Angle Tolerance ", std::to_string(minAngle_)))
        minAngle_ = *v;
}

// Goes through the whole grid, clips each point and derives its polar values again from its Jab
// coordinates.
void Tfmakegma::RecalcPolarClick() {
    GamutGrid& grid = core_.gamut.printer;
    for (int h = 0; h < kGamutSteps; ++h)
        for (int e = 0; e < kGamutSteps; ++e) {
            // Clipping comes first because the polar values below are computed from the segment's
            // coordinates after it.
            ClipToSegment(grid, h, e);
            GamutSegment& s = grid.at(h, e);
            const Polar q = ToPolar({s.J, s.ac, s.bc});
            s.hue = float(q.hue);
            s.elevation = float(q.elevation);
            s.radius = float(q.radius);
        }
    RepaintAll();
}

// Builds the source gamut again from the current colour state; the repaint then derives the
// adjusted gamut from it.
void Tfmakegma::CrtClick() {
    platform::ui().setBusyCursor(true);
    BuildSourceGamut(core_.colour, core_.gamut);
    platform::ui().setBusyCursor(false);
    RepaintAll();
}

void Tfmakegma::SetViewClick() {
    ResetViewingConditions(core_.colour);
    RepaintAll();
}

void Tfmakegma::TestBlackClick() {
    // The white has to be in place before the viewing conditions are reset, so that they are set
    // up with it.
    core_.colour.display.labWhite = core_.colour.printWhite;
    ResetViewingConditions(core_.colour);
    RepaintAll();
}

// Offers the current black lightness as the default answer; a cancelled or invalid entry leaves it
// as it is.
void Tfmakegma::SetBpCrtClick() {
    const auto J =
        AskNumber("BLACKPOINT CRT", "ENTER BLACKPOINT RGB", QString::number(core_.gamut.source.blackJ).toStdString());
    if (!J) return;
    core_.gamut.source.blackJ = *J;
    RepaintAll();  // adjusts the source gamut first
}

// Opens the profile in a text editor without blocking the form. The process is watched by a timer,
// and PollTextEditor reads the section back when it ends. A second editor is refused while one is
// running.
void Tfmakegma::EditCurrentClick() {
    if (!RequireProfile()) return;
    auto& ui = platform::ui();
    if (TextEditorRunning()) {
        ui.messageBox(platform::MessageKind::Information,
                      "The profile is open in the text editor; its section is read back when the editor ends.",
                      platform::Button::Ok);
        return;
    }
    // A lookup that is not set counts the same as one that finds no editor: both give an empty
    // command.
    const auto command = textEditorLookup ? textEditorLookup(profileFile_.string()) : std::vector<std::string>{};
    if (command.empty()) {
        ui.messageBox(platform::MessageKind::Warning, kNoTextEditorMessage, platform::Button::Ok);
        return;
    }
    // The first element is the program and the rest are its arguments; the empty case has returned
    // above, so command[0] exists. A negative id means the start failed.
    editorPid_ = platform::startWatchedProgram(command[0], {command.begin() + 1, command.end()});
    if (editorPid_ < 0) {
        ui.messageBox(platform::MessageKind::Error,
                      "Cannot start the text editor " + command[0] + ": " +
                          platform::systemErrorText(platform::lastSystemError()),
                      platform::Button::Ok);
        return;
    }
    editorPoll_->start();
}

// Called by the timer and returns at once until the editor has ended.
void Tfmakegma::PollTextEditor() {
    if (editorPid_ <= 0 || !platform::programFinished(editorPid_)) return;
    // The id is cleared and the timer stopped before the section is read, because a message box
    // shown by the read runs its own event loop, in which the timer could call this again.
    editorPid_ = -1;
    editorPoll_->stop();
    ReadFromProfileClick();  // the edited section back into the form
}

ColourPicture ColourPictureFromImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    ColourPicture out(rgb.width(), rgb.height());
    // QImage pads rows to a multiple of 4 bytes and the picture does not: at 5 pixels a row holds
    // 15 bytes of colour in 16. Copying row by row leaves the padding out.
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), std::size_t(rgb.width()) * 3, out.at(0, y));
    return out;
}

// Runs the editor as a modal dialog on a core of its own and returns the dialog's result, or
// Rejected when no windows can be shown. The profile, record and image are optional.
int EditGamutMappings(const std::filesystem::path& profile, int hue, std::int64_t hostWindow,
                      const ColourPicture* image, const GmaSettings* record) {
    if (!ui::WindowsAvailable()) return QDialog::Rejected;
    // Declared before the form, which keeps a reference to it, so it is destroyed after the form.
    ColourCore core;
    Tfmakegma form(core);
    if (!profile.empty()) form.OpenOnProfile(profile);
    // Applied after the profile, whose first section would otherwise replace the caller's record.
    // The LC map switch stays as the profile left it.
    if (record) form.SetRecord(*record, core.gma.lcMap);
    // Comes after the record, so the first preview is already made with the settings to be edited.
    if (image && !image->empty()) form.SetWorkingImage(*image);
    form.SetHue(hue);
    return ui::RunModal(form, hostWindow);
}

}  // namespace nj4
