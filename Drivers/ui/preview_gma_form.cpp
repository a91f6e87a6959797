/*
 * Shows a modal form on which a GMA record is tuned against a soft proof of the driver's preview
 * picture. The controls write straight into the driver's working record, after which
 * RecomputePreview remaps the preview palette, redraws the proof and refreshes the status and the
 * selected colour. A click on the proof, a hue strip or a patch grid selects a colour, and that
 * colour decides which hue anchor the hue and darkness sliders edit. Setting a slider from code is
 * wrapped in loading_, so that the slider's handler doesn't write its rounded position back into
 * the record. EditGmaPreview loads the caller's record into the form and copies the result back
 * when the user accepts.
 */
#include "Drivers/ui/preview_gma_form.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <exception>

#include "Drivers/Gamut/color_geometry.h"
#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/profile/profile_state.h"
#include "Drivers/Gamut/profile_keys.h"
#include "Drivers/Gamut/tools/black_gen_edit.h"
#include "Drivers/Gamut/tools/gmw_file.h"
#include "Drivers/Gamut/tools/make_gma_form.h"
#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/preview_calls.h"
#include "Drivers/plugin/preview_print.h"
#include "Drivers/ui/crtset_form.h"
#include "Drivers/ui/eliding_label.h"
#include "Drivers/ui/window_host.h"
#include "platform/ui.h"

namespace nj4::ui {
namespace {

// The colour status is cut between words, never inside a value; its first
// words, "RGB r,g,b  Hue: h", are always shown.
constexpr int kWholeColourWords = 5;

using platform::Button;
using platform::MessageKind;

// The static is built on first use, so the factory can be set from another file's start-up code
// whatever the order of initialisation. It is shared by the whole program.
GmaPreviewWindowsFactory& WindowsFactory() {
    static GmaPreviewWindowsFactory factory;
    return factory;
}

constexpr const char* kSelectPrintMode = "Select Print Mode...";
// The index is the intent number given to QuickModeClick, and kQuickGlyphs runs in the same order.
constexpr const char* kQuickHints[4] = {"Select Default GMA", "Select Accurate GMA", "Select Saturation GMA",
                                        "Select Photo GMA"};
constexpr const char* kQuickGlyphs[4] = {"D", "A", "S", "P"};
// Button order, which must match targets in BuildControls. It differs from the page order in the
// stack, where the empty page comes first and not last.
constexpr const char* kPageCaptions[4] = {"Hue", "Image", "Options", "none"};
constexpr const char* kThumbnailHint =
    "Print Thumbnail Preview:\r\n \r\nThis feature will print out a\r\n2 inch preview of the current\r\nsettings.";
constexpr const char* kThumbnailQuestion = "Print Preview Thumbnail?";
constexpr const char* kAdjustCaptions[5] = {"Clipping", "Contrast", "Saturation", "Brightness", "Gamma"};
constexpr const char* kOptionsWarning = "Do not alter these settings if you are not sure what they do!";
constexpr const char* kAdvancedWarning =
    "This feature is an advanced configuration option for factory settings.\rUnless you have been told to use this "
    "feature, you should not alter\rany of these settings.\r\rDo you wish to cancel this operation?";
constexpr const char* kMakeDefaultQuestion = "Do you want to replace the profile\rdefault GMA with the current one?";
constexpr const char* kClearWindowsQuestion = "Clear current Windows first?";
constexpr const char* kNoGmaData = "This GMA file does not contain any GMA Data";
constexpr const char* kOtherProfile = "This GMA file was created for a different profile!\r\r";
constexpr const char* kGmaFilter = "GMA settings (*.gmw);;All files (*)";
constexpr const char* kWindowsLater = "The GMA windows are not available in this build.";
constexpr int kDescriptionLength = 40;

// Geometry of the left part (the soft proof and the print-mode controls).
constexpr int kMargin = 8;
// The soft proof is centred in this area, and mouse positions on it are turned back into picture
// pixels by the same offset.
constexpr QRect kProofArea(kMargin, 56, kPreviewNarrowWidth - 2 * kMargin, 330);
constexpr int kStripCell = 24, kStripHeight = 20;
// One cell for each hue anchor, so an x position divided by kStripCell is the anchor's index.
constexpr int kStripWidth = kStripCell * kGmaAnchorCount;
constexpr int kPatchGrid = 140;
// Half the width stands for a chroma of 200 and the height for a J of 100: 0.75 pixels per unit of
// C and 2 pixels per unit of J.
constexpr QSize kGamutPreviewSize(300, 200);
constexpr int kPageWidth = kPreviewWideWidth - kPreviewNarrowWidth;

QColor ToQColor(const Rgb& c) { return QColor(c.r, c.g, c.b); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Copies row by row because QImage pads each scan line to a multiple of four bytes: a picture 5
// pixels wide has 15 bytes of colour in a 16-byte line, so one copy of the whole block would shear
// it.
QImage ToImage(const ColourPicture& p) {
    QImage image(p.width, p.height, QImage::Format_RGB888);
    for (int y = 0; y < p.height; ++y) std::copy_n(p.at(0, y), std::size_t(p.width) * 3, image.scanLine(y));
    return image;
}

void SetSwatch(QLabel* swatch, const Rgb& c) {
    swatch->setStyleSheet(
        QString("background-color: rgb(%1,%2,%3); border: 1px solid black").arg(c.r).arg(c.g).arg(c.b));
}

// The helpers from here to Picture return plain pointers; the Qt parent owns the widget and
// deletes it.
QPushButton* MakeButton(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(geometry);
    return b;
}
QLabel* Label(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}
QSlider* Slider(QWidget* parent, int low, int high, const QRect& geometry) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(low, high);
    s->setGeometry(geometry);
    return s;
}
// Pictures sit at the top left of their label, so a mouse position in the label is also a position
// in the pixmap. The arithmetic in eventFilter relies on this.
QLabel* Picture(QWidget* parent, const QRect& geometry) {
    auto* l = Label(parent, "", geometry);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// A small printer drawn for the thumbnail button.
QIcon PrinterIcon() {
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 9, 6);
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(1, 7, 15, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 11, 9, 6);
    return QIcon(pm);
}

// The enum value serves as the index into the slider, label and caption arrays. AdjustmentChanged
// goes the other way through kAdjustments[index], so kAdjustments must list the values in enum
// order.
int AdjustIndex(Adjustment a) { return int(a); }

}  // namespace

// Takes effect for forms constructed afterwards; a form asks for its windows once, in its
// constructor.
void SetGmaPreviewWindowsFactory(GmaPreviewWindowsFactory factory) { WindowsFactory() = std::move(factory); }

// The reset copy starts as the working record and is replaced by each LoadRecord. BuildControls
// has to run first, because the steps after it use the buttons, the combo box and the page stack.
TFPREVIEWGMA::TFPREVIEWGMA(Driver& d, QWidget* parent) : QDialog(parent), d_(d), resetCopy_(d.Colour->gma.working) {
    setWindowTitle(kPreviewGmaCaption);
    BuildControls();
    if (WindowsFactory()) windows_ = WindowsFactory()(*this, d_);
    // Without a factory windows_ stays null. Disabling these six buttons is what lets their click
    // handlers use windows_ without testing it, so a new button that uses windows_ belongs in this
    // list.
    for (QPushButton* b : {btnAdd, btnOriginal, btnList, btnGraph, btnSamples, btnAddAll}) {
        b->setEnabled(bool(windows_));
        if (!windows_) b->setToolTip(kWindowsLater);
    }
    FillPrintModes();
    ShowPage(PreviewPage::None);
}

TFPREVIEWGMA::~TFPREVIEWGMA() = default;

// Gives the live record inside the driver's colour state, not a copy: what is written here is used
// by the next remap of the preview palette.
GmaSettings& TFPREVIEWGMA::working() { return d_.Colour->gma.working; }
const GmaSettings& TFPREVIEWGMA::Working() const { return d_.Colour->gma.working; }
const std::filesystem::path& TFPREVIEWGMA::profileFile() const { return d_.Colour->gma.profileFile; }

// ---------------------------------------------------------------- building

void TFPREVIEWGMA::BuildControls() {
    // The height never changes; ShowPage switches between two fixed widths to hide or show the
    // pages on the right.
    setFixedHeight(kPreviewHeight);
    Label(this, "Preset Print Mode:", QRect(kMargin, 4, 200, 16));
    comboPrintMode = new QComboBox(this);
    comboPrintMode->setGeometry(kMargin, 22, 284, 26);
    // Qt sends activated for a choice by the user and not for changes made by code, so
    // FillPrintModes and LoadRecord can alter the combo box without loading a mode.
    connect(comboPrintMode, qOverload<int>(&QComboBox::activated), this, [this](int i) { ChoosePrintMode(i); });
    for (int i = 0; i < 4; ++i) {
        btnQuick[i] = MakeButton(this, kQuickGlyphs[i], QRect(300 + i * 34, 22, 30, 26));
        btnQuick[i]->setToolTip(kQuickHints[i]);
        connect(btnQuick[i], &QPushButton::clicked, this, [this, i] { QuickModeClick(i); });
    }
    imgProof = Picture(this, kProofArea);
    // With tracking on, moves arrive without a pressed button, which the change of cursor over the
    // proof needs.
    imgProof->setMouseTracking(true);
    imgProof->installEventFilter(this);
    lblDescription = Label(this, "", QRect(kMargin, 390, kProofArea.width(), 18));
    lblDescription->setAlignment(Qt::AlignCenter);
    QFont bold = lblDescription->font();
    bold.setBold(true);
    lblDescription->setFont(bold);

    btnAdd = MakeButton(this, "Add", QRect(kMargin, 414, 66, 26));
    btnOriginal = MakeButton(this, "Original", QRect(78, 414, 66, 26));
    btnList = MakeButton(this, "List", QRect(148, 414, 66, 26));
    btnThumbnail = MakeButton(this, "", QRect(220, 414, 30, 26));
    btnThumbnail->setIcon(PrinterIcon());
    btnThumbnail->setToolTip(kThumbnailHint);
    // Add switches itself off after use, so the same settings aren't added twice in a row.
    // RecomputePreview switches it on again after the next change.
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        windows_->AddWindow(working(), proof_, false);
        SetAddEnabled(false);
    });
    // Renders the picture once with the reset palette. The palette is shared with the proof, so it
    // is remapped straight after the rendering; otherwise later redraws of the proof would show
    // the unmapped colours. proof_ itself isn't touched.
    connect(btnOriginal, &QPushButton::clicked, this, [this] {
        ResetPreviewPalette(d_.Preview, d_.Colour->colour);
        const QImage original = ProofImage();
        RemapPreviewPalette(d_.Preview, *d_.Colour);
        windows_->AddWindow(working(), original, true);
    });
    connect(btnList, &QPushButton::clicked, this, [this] { windows_->ShowList(); });
    connect(btnThumbnail, &QPushButton::clicked, this, [this] { ThumbnailClick(); });

    const PreviewPage targets[4] = {PreviewPage::Hue, PreviewPage::Image, PreviewPage::Options, PreviewPage::None};
    for (int i = 0; i < 4; ++i) {
        btnPage[i] = MakeButton(this, kPageCaptions[i], QRect(kMargin + i * 62, 448, 58, 26));
        btnPage[i]->setCheckable(true);
        // Qt keeps auto-exclusive buttons of one parent exclusive, so these four act as a radio
        // group. The quick buttons share the parent but don't take part.
        btnPage[i]->setAutoExclusive(true);
        const PreviewPage page = targets[i];
        connect(btnPage[i], &QPushButton::clicked, this, [this, page] { ShowPage(page); });
    }
    btnAccept = MakeButton(this, "Accept", QRect(kPreviewNarrowWidth - kMargin - 148, 448, 72, 26));
    btnCancel = MakeButton(this, "Cancel", QRect(kPreviewNarrowWidth - kMargin - 72, 448, 72, 26));
    btnAccept->setDefault(true);
    connect(btnAccept, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The pages must be added in the order of the PreviewPage values, since ShowPage and
    // CurrentPage cast between the value and the stack index. Their object names are the names
    // showPageNamed accepts.
    pages = new QStackedWidget(this);
    pages->setGeometry(kPreviewNarrowWidth, 0, kPageWidth, kPreviewHeight - 24);
    auto* none = new QWidget;
    none->setObjectName("none");
    pages->addWidget(none);
    pages->addWidget(BuildHuePage());
    pages->addWidget(BuildImagePage());
    pages->addWidget(BuildOptionsPage());

    // The bar is placed by hand and not by a layout, so resizeEvent has to stretch it when the
    // form is widened.
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    statusBar->setGeometry(0, kPreviewHeight - 24, kPreviewNarrowWidth, 24);
    // On the narrow window the profile's name and the colour's last values
    // give way, cut with an ellipsis (whole in the tooltip); the intent, the
    // colour's RGB and its hue are always shown whole, and no value in part.
    const int stretches[3] = {1, 1, 4};
    statusPanel[0] = new QLabel(statusBar);
    statusPanel[1] = new ElidingLabel(statusBar);
    statusPanel[2] = new ElidingLabel(statusBar, QStringLiteral(" "), kWholeColourWords);
    for (int i = 0; i < 3; ++i) {
        statusPanel[i]->setFrameShape(QFrame::Panel);
        statusPanel[i]->setFrameShadow(QFrame::Sunken);
        statusBar->addWidget(statusPanel[i], stretches[i]);
    }
}

// The page is made without a parent; the stack takes ownership when BuildControls adds it. The
// same holds for the two pages built below.
QWidget* TFPREVIEWGMA::BuildHuePage() {
    auto* page = new QWidget;
    page->setObjectName("hue");
    lblSelectedHue = Label(page, "Selected Hue:", QRect(16, 6, 200, 18));
    swatchSelectedHue = Label(page, "", QRect(240, 6, 64, 18));
    imgHueStrip = Picture(page, QRect(16, 28, kStripWidth, kStripHeight));
    imgHueStrip->setToolTip("Hue");
    imgMappedStrip = Picture(page, QRect(16, 50, kStripWidth, kStripHeight));
    for (QLabel* l : {imgHueStrip, imgMappedStrip}) {
        l->installEventFilter(this);
        l->setMouseTracking(true);
    }

    Label(page, "Hue +/-", QRect(16, 80, 60, 18));
    btnHueLess = MakeButton(page, "<", QRect(76, 78, 22, 22));
    // The range is symmetric about 0 and stands for -1 to 1 in the anchor's parameters;
    // AnchorSliderChanged divides by the limit and SelectColour multiplies by it.
    sliderHue = Slider(page, -kHueSliderLimit, kHueSliderLimit, QRect(100, 78, 150, 22));
    btnHueMore = MakeButton(page, ">", QRect(252, 78, 22, 22));
    lblHueValue = Label(page, "0.00", QRect(278, 80, 40, 18));
    lblHueMarker = Label(page, "0 Deg.", QRect(100, 100, 150, 16));
    lblHueMarker->setAlignment(Qt::AlignCenter);
    Label(page, "Darkness", QRect(16, 122, 60, 18));
    sliderDarkness = Slider(page, -kHueSliderLimit, kHueSliderLimit, QRect(100, 120, 150, 22));
    lblDarknessValue = Label(page, "0.00", QRect(278, 122, 40, 18));
    btnHueReset = MakeButton(page, "Reset", QRect(16, 146, 60, 24));
    connect(btnHueLess, &QPushButton::clicked, this, [this] { HueSliderNudge(-kHueNudgeStep); });
    connect(btnHueMore, &QPushButton::clicked, this, [this] { HueSliderNudge(kHueNudgeStep); });
    // Both signals are needed. During a drag valueChanged updates the record and the labels; the
    // release doesn't change the value, so sliderReleased is what starts the recomputation.
    for (QSlider* s : {sliderHue, sliderDarkness}) {
        connect(s, &QSlider::valueChanged, this, [this] { AnchorSliderChanged(); });
        connect(s, &QSlider::sliderReleased, this, [this] { AnchorSliderChanged(); });
    }
    // The hue slider is cleared silently to save one recomputation. The direct call at the end is
    // still needed: if the darkness was already 0, Qt sends no valueChanged and the cleared hue
    // shift would not reach the record.
    connect(btnHueReset, &QPushButton::clicked, this, [this] {
        loading_ = true;
        sliderHue->setValue(0);
        loading_ = false;
        sliderDarkness->setValue(0);
        AnchorSliderChanged();
    });
    swatchSelected = Label(page, "", QRect(100, 148, 70, 20));
    swatchSelected->setToolTip("Selected colour");
    swatchMapped = Label(page, "", QRect(180, 148, 70, 20));
    swatchMapped->setToolTip("Selected colour as it prints");
    imgHueShift = Picture(page, QRect(16, 178, kStripWidth, kStripHeight));

    Label(page, "How many patches to show", QRect(16, 206, 180, 20));
    spinPatches = new QSpinBox(page);
    spinPatches->setGeometry(200, 204, 56, 24);
    spinPatches->setRange(kMinPatches, kMaxPatches);
    spinPatches->setValue(kDefaultPatches);
    connect(spinPatches, qOverload<int>(&QSpinBox::valueChanged), this, [this] { PaintPatches(); });
    Label(page, "RGB Originals", QRect(16, 232, kPatchGrid, 16));
    Label(page, "Reproduction", QRect(16 + kPatchGrid + 12, 232, kPatchGrid, 16));
    // Grid 0 holds the originals and grid 1 the reproduction; eventFilter passes the same number
    // on to PatchClick.
    for (int g = 0; g < 2; ++g) {
        imgPatches[g] = Picture(page, QRect(16 + g * (kPatchGrid + 12), 250, kPatchGrid, kPatchGrid));
        imgPatches[g]->installEventFilter(this);
    }
    btnGraph = MakeButton(page, "Show Graph of current Settings", QRect(16, 400, 220, 26));
    // The anchor is read at the moment of the click, so the graph opens on the current selection.
    connect(btnGraph, &QPushButton::clicked, this, [this] { windows_->ShowGraph(selected_.anchor); });
    auto* hide = MakeButton(page, "Hide", QRect(kPageWidth - 80, 440, 64, 26));
    connect(hide, &QPushButton::clicked, this, [this] { ShowPage(PreviewPage::None); });
    return page;
}

QWidget* TFPREVIEWGMA::BuildImagePage() {
    auto* page = new QWidget;
    page->setObjectName("image");
    auto* title = Label(page, "Image Adjustments", QRect(16, 6, 200, 18));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // Rows are 70 pixels apart. The fifth starts at y = 310 and its buttons end at 376, just above
    // the nudge row at 382, so a sixth adjustment would not fit without moving that row.
    for (Adjustment a : kAdjustments) {
        const int i = AdjustIndex(a), y = 30 + i * 70;
        Label(page, kAdjustCaptions[i], QRect(16, y, 100, 18));
        lblAdjust[i] = Label(page, "0 %", QRect(230, y, 60, 18));
        lblAdjust[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sliderAdjust[i] = Slider(page, 0, kAdjustSliderMax, QRect(16, y + 20, 274, 22));
        btnAdjustReset[i] = MakeButton(page, "Reset to Default", QRect(16, y + 44, 110, 22));
        connect(sliderAdjust[i], &QSlider::valueChanged, this, [this, i] { AdjustmentChanged(i); });
        connect(sliderAdjust[i], &QSlider::sliderReleased, this, [this, i] { AdjustmentChanged(i); });
        connect(btnAdjustReset[i], &QPushButton::clicked, this, [this, a] { ResetAdjustment(a); });
        // Clipping gets no Less and More buttons, so its places in btnLess and btnMore are not set
        // here; test before looping over those arrays.
        if (a == Adjustment::Clipping) continue;
        btnLess[i] = MakeButton(page, "Less", QRect(170, y + 44, 56, 22));
        btnMore[i] = MakeButton(page, "More", QRect(234, y + 44, 56, 22));
        connect(btnLess[i], &QPushButton::clicked, this, [this, a] { AdjustmentNudge(a, -1); });
        connect(btnMore[i], &QPushButton::clicked, this, [this, a] { AdjustmentNudge(a, 1); });
    }
    Label(page, "Nudge %", QRect(16, 384, 60, 22));
    spinNudge = new QSpinBox(page);
    spinNudge->setGeometry(80, 382, 50, 24);
    spinNudge->setRange(kMinNudgePercent, kMaxNudgePercent);
    spinNudge->setValue(kDefaultNudgePercent);
    lblNudge = Label(page, QString::number(kDefaultNudgePercent) + " %", QRect(138, 384, 60, 22));
    connect(spinNudge, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int v) { lblNudge->setText(QString::number(v) + " %"); });
    auto* hide = MakeButton(page, "Hide", QRect(kPageWidth - 80, 440, 64, 26));
    connect(hide, &QPushButton::clicked, this, [this] { ShowPage(PreviewPage::None); });
    return page;
}

QWidget* TFPREVIEWGMA::BuildOptionsPage() {
    auto* page = new QWidget;
    page->setObjectName("options");
    auto* title = Label(page, "Advanced Options", QRect(16, 6, 200, 18));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* warning = Label(page, kOptionsWarning, QRect(16, 26, 290, 34));
    warning->setWordWrap(true);
    warning->setStyleSheet("color: rgb(160, 0, 0)");
    // Three columns with gaps of 6 pixels start at x = 16, 114 and 212, and the last one ends at
    // 304.
    const int w = 92, h = 26;
    btnOpenGma = MakeButton(page, "Open GMA", QRect(16, 66, w, h));
    btnSaveGma = MakeButton(page, "Save GMA", QRect(16 + w + 6, 66, w, h));
    btnMakeDefault = MakeButton(page, "Make Default", QRect(16 + 2 * (w + 6), 66, w, h));
    btnAdvanced = MakeButton(page, "Advanced", QRect(16, 98, w, h));
    btnCalibration = MakeButton(page, "Calibration", QRect(16 + w + 6, 98, w, h));
    btnUcrGcr = MakeButton(page, "UCR / GCR", QRect(16 + 2 * (w + 6), 98, w, h));
    btnSamples = MakeButton(page, "Samples", QRect(16, 130, w, h));
    btnAddAll = MakeButton(page, "Add All", QRect(16 + w + 6, 130, w, h));
    connect(btnOpenGma, &QPushButton::clicked, this, [this] { OpenGmaClick(); });
    connect(btnSaveGma, &QPushButton::clicked, this, [this] { SaveGmaClick(); });
    connect(btnMakeDefault, &QPushButton::clicked, this, [this] { MakeDefaultClick(); });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { AdvancedClick(); });
    connect(btnCalibration, &QPushButton::clicked, this, [this] { CalibrationClick(); });
    connect(btnUcrGcr, &QPushButton::clicked, this, [this] { UcrGcrClick(); });
    connect(btnSamples, &QPushButton::clicked, this, [this] { windows_->Samples(); });
    connect(btnAddAll, &QPushButton::clicked, this, [this] { AddAllClick(); });
    imgGamut = Picture(page, QRect(10, 170, kGamutPreviewSize.width(), kGamutPreviewSize.height()));
    lblHueAngle = Label(page, "", QRect(10, 374, 300, 18));
    lblHueAngle->setAlignment(Qt::AlignCenter);
    auto* hide = MakeButton(page, "Hide", QRect(kPageWidth - 80, 440, 64, 26));
    connect(hide, &QPushButton::clicked, this, [this] { ShowPage(PreviewPage::None); });
    return page;
}

// ---------------------------------------------------------------- records and modes

void TFPREVIEWGMA::FillPrintModes() {
    try {
        modes_ = ProfilePrintModes(profileFile());
    } catch (const std::exception& e) {
        // A profile that can't be read leaves the form usable, with just the heading in the combo
        // box and the intent buttons 1 to 3 disabled.
        modes_.clear();
        d_.Ui().messageBox(MessageKind::Warning, e.what(), Button::Ok);
    }
    comboPrintMode->clear();
    // The heading takes item 0, so modes_[k] is item k + 1.
    comboPrintMode->addItem(kSelectPrintMode);
    for (const PrintMode& m : modes_) comboPrintMode->addItem(Q(m.description));
    // Button 0 is not checked here and stays enabled; QuickModeClick does nothing when no mode has
    // the intent.
    for (int i = 1; i < 4; ++i) btnQuick[i]->setEnabled(ModeWithIntent(modes_, i).has_value());
}

// Makes a whole record the current one. It is applied first because the controls and the preview
// are then filled from working().
void TFPREVIEWGMA::LoadRecord(const GmaSettings& record, bool fromWindow) {
    ApplyGmaSettings(*d_.Colour, record);
    // The "Reset to Default" buttons go back to the record as it was loaded, not to factory
    // values.
    resetCopy_ = record;
    // Item 0 shows the loaded record's description in place of the heading and becomes the current
    // item, so the combo box names records from GMA files and windows as well as print modes.
    comboPrintMode->setItemText(0, Q(record.description.str()));
    comboPrintMode->setCurrentIndex(0);
    lblDescription->setText(Q(record.description.str()));
    LoadControls();
    RecomputePreview();
    // A record that came from a window already has one, so Add is switched off. This must follow
    // RecomputePreview, which switches it on.
    if (fromWindow) SetAddEnabled(false);
}

void TFPREVIEWGMA::LoadControls() {
    // Without the flag each setValue would run AdjustmentChanged, which would replace the record's
    // value by the slider's whole-number position and recompute the preview once per slider.
    loading_ = true;
    for (Adjustment a : kAdjustments) {
        const int i = AdjustIndex(a);
        sliderAdjust[i]->setValue(AdjustmentPosition(working(), a));
        lblAdjust[i]->setText(Q(AdjustmentLabel(a, sliderAdjust[i]->value())));
    }
    loading_ = false;
}

void TFPREVIEWGMA::LoadMode(const PrintMode& mode) {
    // The section is read into a copy, so a failed read leaves the working record and the form as
    // they were.
    GmaSettings g = working();
    try {
        LoadGmaSection(g, mode.section, profileFile(), &d_.Colour->gma);
    } catch (const std::exception& e) {
        d_.Ui().messageBox(MessageKind::Error, e.what(), Button::Ok);
        return;
    }
    LoadRecord(g);
}

void TFPREVIEWGMA::ChoosePrintMode(int item) {
    // Item 0 is the heading, not a mode. With three modes, items 1 to 3 pick modes_[0] to
    // modes_[2] and the rest is ignored.
    if (item <= 0 || item > int(modes_.size())) return;
    if (auto mode = ModeWithDescription(modes_, modes_[item - 1].description)) LoadMode(*mode);
}

void TFPREVIEWGMA::QuickModeClick(int intent) {
    if (auto mode = ModeWithIntent(modes_, intent)) LoadMode(*mode);
}

// ---------------------------------------------------------------- pages

void TFPREVIEWGMA::ShowPage(PreviewPage page) {
    // The page is switched first, since PaintGamutPreview asks CurrentPage whether to fill the
    // gamut areas.
    pages->setCurrentIndex(int(page));
    // The empty page is index 0 in the stack but has the last button: Hue, page 1, is button 0 and
    // Options, page 3, is button 2.
    const int button = page == PreviewPage::None ? 3 : int(page) - 1;
    // setChecked doesn't send clicked, so this doesn't call ShowPage again. It keeps the buttons
    // right when a page is opened by name or by its Hide button.
    btnPage[button]->setChecked(true);
    if (page == PreviewPage::None) {
        setFixedWidth(kPreviewNarrowWidth);
        return;
    }
    // The form is widened and centred on the screen only when it is still narrow. Going from one
    // page to another leaves it where the user has moved it.
    if (width() < kPreviewWidenBelow) {
        setFixedWidth(kPreviewWideWidth);
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            move(area.center().x() - kPreviewWideWidth / 2, area.center().y() - kPreviewHeight / 2);
        }
    }
    // RefreshSelection skips the gamut picture while another page is shown, so it may be out of
    // date and is painted on opening.
    if (page == PreviewPage::Options) PaintGamutPreview();
}

PreviewPage TFPREVIEWGMA::CurrentPage() const { return PreviewPage(pages->currentIndex()); }

std::string TFPREVIEWGMA::pageNames() const { return "0 none, 1 hue, 2 image, 3 options"; }

// Accepts the stack index or the object name in any letter case: "2" and "Image" both open the
// image page. An unknown name returns false and changes nothing. The names offered by pageNames
// must agree with the object names.
bool TFPREVIEWGMA::showPageNamed(const std::string& page) {
    const QString name = Q(page).toLower();
    for (int i = 0; i < pages->count(); ++i)
        if (name == QString::number(i) || name == pages->widget(i)->objectName()) {
            ShowPage(PreviewPage(i));
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- controls

void TFPREVIEWGMA::AnchorSliderChanged() {
    if (loading_) return;
    GmaHueAnchor& anchor = working().anchors[selected_.anchor];
    // A slider at half its limit is stored as 0.5, at its left end as -1.
    anchor.params[kParamHueShift] = sliderHue->value() / double(kHueSliderLimit);
    anchor.params[kParamPolarBlend] = sliderDarkness->value() / double(kHueSliderLimit);
    lblHueValue->setText(Q(AnchorValueText(sliderHue->value())));
    lblHueMarker->setText(Q(HueShiftMarker(sliderHue->value())));
    lblDarknessValue->setText(Q(AnchorValueText(sliderDarkness->value())));
    // While a slider is held, the record and the labels follow but the remap waits. Qt clears the
    // down state before it sends sliderReleased, so the call on release gets past this line.
    if (sliderHue->isSliderDown() || sliderDarkness->isSliderDown()) return;
    RefreshStatus();
    RecomputePreview();
}

void TFPREVIEWGMA::HueSliderNudge(int delta) {
    // Relies on valueChanged to store and recompute. At the end of the range the value doesn't
    // change, so nothing is recomputed.
    sliderHue->setValue(NudgePosition(sliderHue->value(), delta, -kHueSliderLimit, kHueSliderLimit).position);
}

void TFPREVIEWGMA::AdjustmentChanged(int index) {
    if (loading_) return;
    const Adjustment a = kAdjustments[index];
    SetAdjustment(working(), a, sliderAdjust[index]->value());
    lblAdjust[index]->setText(Q(AdjustmentLabel(a, sliderAdjust[index]->value())));
    // As with the hue sliders, the preview is recomputed on release and not at every step of a
    // drag.
    if (!sliderAdjust[index]->isSliderDown()) RecomputePreview();
}

void TFPREVIEWGMA::AdjustmentNudge(Adjustment a, int sign) {
    const int i = AdjustIndex(a);
    const Nudged n = NudgePosition(sliderAdjust[i]->value(), sign * spinNudge->value(), 0, kAdjustSliderMax);
    if (n.limited) d_.Ui().beep();
    // The slider moves silently and the work of its handler is done here, so the preview is
    // recomputed exactly once, also when the position stays the same at a limit.
    loading_ = true;
    sliderAdjust[i]->setValue(n.position);
    loading_ = false;
    SetAdjustment(working(), a, n.position);
    lblAdjust[i]->setText(Q(AdjustmentLabel(a, n.position)));
    RecomputePreview();
}

void TFPREVIEWGMA::ResetAdjustment(Adjustment a) {
    const int i = AdjustIndex(a);
    // Copies the stored value itself and not a slider position, so the loaded value comes back
    // without rounding. The slider is then set silently to keep it so.
    AdjustmentValue(working(), a) = AdjustmentValue(resetCopy_, a);
    loading_ = true;
    sliderAdjust[i]->setValue(AdjustmentPosition(working(), a));
    loading_ = false;
    lblAdjust[i]->setText(Q(AdjustmentLabel(a, sliderAdjust[i]->value())));
    RecomputePreview();
}

// Add stays off whatever the caller asks for when there are no windows to add to.
void TFPREVIEWGMA::SetAddEnabled(bool enabled) { btnAdd->setEnabled(enabled && windows_); }

// ---------------------------------------------------------------- the proof

QImage TFPREVIEWGMA::ProofImage() const {
    const auto picture = RenderPreview(d_.Preview, 0, 0);
    return picture ? ToImage(*picture) : QImage();
}

// The common last step after a change of settings. The remap comes first because the proof is
// drawn from the palette, and the selection is refreshed so that its mapped colour follows the new
// settings.
void TFPREVIEWGMA::RecomputePreview() {
    RemapPreviewPalette(d_.Preview, *d_.Colour);
    RedrawProof();
    SetAddEnabled(true);
    RefreshStatus();
    RefreshSelection();
}

namespace {
// Centres the picture together with its shadow: in the area of height 330 a picture 200 high
// starts at (130 - kProofShadow) / 2. Drawing and mouse hits both use this function, so they can't
// drift apart.
QPoint ProofOrigin(const QImage& proof) {
    return {(kProofArea.width() - kProofShadow - proof.width()) / 2,
            (kProofArea.height() - kProofShadow - proof.height()) / 2};
}
}  // namespace

QPoint TFPREVIEWGMA::ProofOffset() const { return ProofOrigin(proof_); }

void TFPREVIEWGMA::RedrawProof() {
    // The image is kept because Add, Add All and the thumbnail's clipboard copy use it as it was
    // last shown.
    proof_ = ProofImage();
    QPixmap canvas(kProofArea.size());
    canvas.fill(palette().color(QPalette::Window));
    if (!proof_.isNull()) {
        QPainter p(&canvas);
        const QPoint at = ProofOrigin(proof_);
        // The shadow is painted first and offset to the lower right, so the picture covers all but
        // its right and bottom edges.
        p.fillRect(QRect(at + QPoint(kProofShadow, kProofShadow), proof_.size()), QColor(64, 64, 64));
        p.drawImage(at, proof_);
    }
    imgProof->setPixmap(canvas);
}

void TFPREVIEWGMA::ProofClick(int x, int y) {
    const PreviewState& p = d_.Preview;
    if (!p.hasPicture() || x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    // The indices are stored row by row: in a picture 100 wide, the pixel at x = 5, y = 2 is entry
    // 205.
    const PreviewPaletteEntry& e = p.palette[std::size_t(p.indices[std::size_t(y) * p.width + x])];
    // Takes the entry's source colour, not the mapped one on the screen, since selecting a colour
    // does the mapping itself.
    SelectColour({e.source[0], e.source[1], e.source[2]});
}

void TFPREVIEWGMA::ThumbnailClick() {
    if (d_.Ui().messageBox(MessageKind::Confirmation, kThumbnailQuestion, Button::Yes | Button::No) != Button::Yes)
        return;
    const auto lab = RenderMappedLab(d_.Preview, *d_.Colour, working());
    if (!lab) return;
    // The bitmap belongs to this method and is freed below, once the print call has returned.
    nj4_bitmap* bitmap = LabBitmapFromPicture(*lab);
    // The resolution is derived from the picture's width and used in both directions, which keeps
    // the proportions.
    const std::int32_t dpi = ThumbnailPixelsPerInch(lab->width);
    PrintThroughPreview(d_.PreviewPrint, kPreviewPrintBitmap, bitmap, dpi, dpi);
    nj4_bitmap_free(bitmap);
    QApplication::clipboard()->setImage(proof_);
}

// ---------------------------------------------------------------- the selected colour

void TFPREVIEWGMA::SelectColour(const Rgb& rgb) {
    // The qualified name is needed: inside the class, the plain name would find this method and
    // not the function of the namespace.
    selected_ = nj4::SelectColour(*d_.Colour, rgb);
    const GmaHueAnchor& anchor = working().anchors[selected_.anchor];
    loading_ = true;
    // Rounds instead of cutting. With a limit of 100, for example, a stored 0.29 gives 28.999...
    // in floating point, which a plain cast would turn into 28.
    sliderHue->setValue(int(std::lround(anchor.params[kParamHueShift] * kHueSliderLimit)));
    sliderDarkness->setValue(int(std::lround(anchor.params[kParamPolarBlend] * kHueSliderLimit)));
    loading_ = false;
    // The muted sliders don't run AnchorSliderChanged, so the labels are set here.
    lblHueValue->setText(Q(AnchorValueText(sliderHue->value())));
    lblHueMarker->setText(Q(HueShiftMarker(sliderHue->value())));
    lblDarknessValue->setText(Q(AnchorValueText(sliderDarkness->value())));
    RefreshSelection();
    if (windows_) windows_->FollowAnchor(selected_.anchor);
}

void TFPREVIEWGMA::RefreshSelection() {
    // Works out the same RGB again, because the settings or the gamut may have changed since it
    // was selected.
    selected_ = nj4::SelectColour(*d_.Colour, selected_.rgb);
    const GmaHueAnchor& anchor = working().anchors[selected_.anchor];
    SetSwatch(swatchSelected, selected_.rgb);
    SetSwatch(swatchMapped, selected_.mappedRgb);
    lblSelectedHue->setText("Selected Hue: " + Q(anchor.name.str()));
    SetSwatch(swatchSelectedHue, AnchorColour(anchor));
    swatchSelectedHue->setToolTip("\rCurrent Hue: " + Q(anchor.name.str()));
    statusPanel[2]->setText(Q(ColourStatus(*d_.Colour, selected_)));
    PaintHueStrips();
    PaintHueShiftStrip();
    PaintPatches();
    // The gamut picture is computed pixel by pixel, so it is skipped while it can't be seen;
    // ShowPage paints it when the page opens.
    if (CurrentPage() == PreviewPage::Options) PaintGamutPreview();
}

void TFPREVIEWGMA::RefreshStatus() {
    statusPanel[0]->setText(Q(IntentStatus(working())));
    statusPanel[1]->setText(Q(ProfileStatus(profileFile())));
}

void TFPREVIEWGMA::HueStripClick(int cell, bool mapped) {
    if (cell < 0 || cell >= kGmaAnchorCount) return;
    const Rgb c = AnchorColour(working().anchors[cell]);
    // On the second strip the selected colour is the mapped one shown in the cell, not the
    // anchor's own.
    SelectColour(mapped ? MappedDisplayColour(*d_.Colour, c) : c);
}

void TFPREVIEWGMA::PatchClick(int grid, int c, int a) {
    const int n = spinPatches->value();
    if (c < 0 || a < 0 || c >= n || a >= n) return;
    const double hue = selected_.hue * kRadiansPerDegree;
    // These are the same steps as in PaintPatches, so the colour selected is the one painted in
    // the patch. Change both together.
    Jab jab = PatchColour(d_.Colour->gamut, hue, c, a, n);
    if (grid == 0) {
        SelectColour(JAB_To_CalibratedRGB(d_.Colour->colour, jab));
        return;
    }
    // ApplyGma changes jab in place, which is why the grid of originals returns before it.
    ApplyGma(d_.Colour->gma, d_.Colour->gamut, jab);
    SelectColour(JAB_To_RGB(d_.Colour->colour, jab));
}

// ---------------------------------------------------------------- page pictures

void TFPREVIEWGMA::PaintHueStrips() {
    QPixmap plain(kStripWidth, kStripHeight), mapped(kStripWidth, kStripHeight);
    QPainter pp(&plain), pm(&mapped);
    for (int n = 0; n < kGmaAnchorCount; ++n) {
        const QRect cell(n * kStripCell, 0, kStripCell, kStripHeight);
        const Rgb c = AnchorColour(working().anchors[n]);
        pp.fillRect(cell, ToQColor(c));
        pm.fillRect(cell, ToQColor(MappedDisplayColour(*d_.Colour, c)));
    }
    const QRect chosen(selected_.anchor * kStripCell, 0, kStripCell, kStripHeight);
    // A black frame with a white one two pixels further in stays visible on dark and light cells
    // alike. A one-pixel pen draws one pixel beyond the rectangle's width, so a cell of 24 needs a
    // rectangle of 23.
    pp.setPen(Qt::black);
    pp.drawRect(chosen.adjusted(0, 0, -1, -1));
    pp.setPen(Qt::white);
    pp.drawRect(chosen.adjusted(2, 2, -3, -3));
    // Both painters are closed before their pixmaps are handed to the labels.
    pp.end();
    pm.end();
    imgHueStrip->setPixmap(plain);
    imgMappedStrip->setPixmap(mapped);
}

void TFPREVIEWGMA::PaintHueShiftStrip() {
    QImage strip(kStripWidth, kStripHeight, QImage::Format_RGB32);
    for (int x = 0; x < kStripWidth; ++x) {
        const QRgb c = ToQColor(HueShiftStripColour(*d_.Colour, selected_.jab, selected_.anchor, x, kStripWidth)).rgb();
        for (int y = 0; y < kStripHeight; ++y) strip.setPixel(x, y, c);
    }
    // The centre line goes on last, or the colours of its column would cover it.
    for (int y = 0; y < kStripHeight; ++y) strip.setPixel(kStripWidth / 2, y, qRgb(0, 0, 0));
    imgHueShift->setPixmap(QPixmap::fromImage(strip));
}

void TFPREVIEWGMA::PaintPatches() {
    const int n = spinPatches->value();
    const double hue = selected_.hue * kRadiansPerDegree;
    QPixmap grids[2] = {QPixmap(kPatchGrid, kPatchGrid), QPixmap(kPatchGrid, kPatchGrid)};
    QPainter p0(&grids[0]), p1(&grids[1]);
    for (int a = 0; a < n; ++a)
        for (int c = 0; c < n; ++c) {
            // Row a from the bottom: the darkest patches low, as in the gamut.
            const QRectF cell(double(c) * kPatchGrid / n, double(n - 1 - a) * kPatchGrid / n, double(kPatchGrid) / n,
                              double(kPatchGrid) / n);
            // One jab serves both grids: it is painted as the original first and then mapped in
            // place for the reproduction, so the order can't be swapped.
            Jab jab = PatchColour(d_.Colour->gamut, hue, c, a, n);
            p0.fillRect(cell, ToQColor(JAB_To_CalibratedRGB(d_.Colour->colour, jab)));
            ApplyGma(d_.Colour->gma, d_.Colour->gamut, jab);
            p1.fillRect(cell, ToQColor(JAB_To_RGB(d_.Colour->colour, jab)));
        }
    p0.end();
    p1.end();
    imgPatches[0]->setPixmap(grids[0]);
    imgPatches[1]->setPixmap(grids[1]);
}

// Draws a cut through the source and printer gamuts at the selected hue, with the opposite hue on
// the left: a faint grid, then the filled areas, then the outlines and the selected colour.
void TFPREVIEWGMA::PaintGamutPreview() {
    const int w = kGamutPreviewSize.width(), h = kGamutPreviewSize.height();
    const double centre = w / 2.0;
    const GamutState& gamut = d_.Colour->gamut;
    const GmaSettings& g = working();
    const double theta = selected_.hue * kRadiansPerDegree;
    // C runs outwards from the middle and J upwards from the bottom edge. With the size of 300 by
    // 200, C = 100 and J = 50 on side 1 land at x = 225, y = 100.
    auto point = [&](double C, double J, int side) {
        return QPointF(centre + side * C * (w / 2.0) / 200, h - J * h / 100);
    };
    // One slice: from the black up the boundary to the white, at `hue`.
    auto slice = [&](const GamutGrid& grid, double hue, double blackJ, int side) {
        QPolygonF poly;
        poly << point(0, blackJ, side);
        for (int e = 0; e < kGamutSteps; ++e) {
            const Jab b = BoundaryAtHue(grid, e, hue);
            poly << point(std::hypot(b.ac, b.bc), b.J, side);
        }
        poly << point(0, 100, side);
        return poly;
    };
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QColor(200, 200, 200));
    for (int i = 1; i < 10; ++i) {
        p.drawLine(QPointF(i * w / 10.0, 0), QPointF(i * w / 10.0, h));
        p.drawLine(QPointF(0, i * h / 10.0), QPointF(w, i * h / 10.0));
    }
    struct Half {
        double hue;
        int side;
    };
    // The second half lies at the hue turned by 180 degrees, so both halves share the neutral axis
    // in the middle.
    const Half halves[2] = {{theta, 1}, {theta + kPi, -1}};
    std::vector<std::pair<QPolygonF, QPolygonF>> polygons;  // source, printer
    for (const Half& half : halves) {
        // The printer slice is taken at the hue shifted by the current settings, so moving an
        // anchor's hue slider changes the printer outline while the source outline stays.
        const double printerHue = half.hue + HueParameter(g, kParamHueShift, half.hue) * kHueShiftRange;
        polygons.push_back({slice(gamut.adjusted, half.hue, gamut.adjusted.blackJ, half.side),
                            slice(gamut.printer, printerHue, gamut.printer.blackJ, half.side)});
    }
    // The painter is closed while the pixels are written directly and opened again for the
    // outlines.
    p.end();
    if (CurrentPage() == PreviewPage::Options) {
        // The areas in their own colours: the printer slice true, the source
        // slice lightened by a quarter towards white.
        for (std::size_t k = 0; k < 2; ++k) {
            const Half& half = halves[k];
            const auto& [source, printer] = polygons[k];
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Each half fills just its own side of the centre: x from 150 on belongs to
                    // the right half, the rest to the left.
                    if ((x >= centre) != (half.side > 0)) continue;
                    // Tests the centre of the pixel, not its corner.
                    const QPointF at(x + 0.5, y + 0.5);
                    const bool inPrinter = printer.containsPoint(at, Qt::OddEvenFill);
                    if (!inPrinter && !source.containsPoint(at, Qt::OddEvenFill)) continue;
                    // The inverse of point(): the pixel at x = 225, y = 100 has its centre at
                    // 225.5, 100.5, which gives C of about 100.7 and J = 49.75.
                    const double C = std::abs(at.x() - centre) * 200 / (w / 2.0), J = (h - at.y()) * 100 / h;
                    const Rgb c = JAB_To_RGB(d_.Colour->colour, {J, C * std::cos(half.hue), C * std::sin(half.hue)});
                    QColor q = ToQColor(c);
                    // A red of 100 becomes 100 + 155 / 4 = 138. Pixels inside both areas count as
                    // printer pixels and keep their colour.
                    if (!inPrinter)
                        q = QColor(q.red() + (255 - q.red()) / 4, q.green() + (255 - q.green()) / 4,
                                   q.blue() + (255 - q.blue()) / 4);
                    image.setPixel(x, y, q.rgb());
                }
        }
    }
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [source, printer] : polygons) {
        p.setPen(QPen(QColor(0, 0, 160), 1));
        p.drawPolyline(source);
        p.setPen(QPen(QColor(160, 0, 0), 1));
        p.drawPolyline(printer);
    }
    const double C = std::hypot(selected_.jab.ac, selected_.jab.bc),
                 Cm = std::hypot(selected_.mapped.ac, selected_.mapped.bc);
    // Both points go on the right half, the side of the selected hue. The line between them shows
    // how far the settings move the colour in lightness and chroma; a change of hue doesn't show.
    const QPointF from = point(C, selected_.jab.J, 1), to = point(Cm, selected_.mapped.J, 1);
    p.setPen(Qt::black);
    p.drawLine(from, to);
    p.setBrush(ToQColor(selected_.rgb));
    p.drawEllipse(from, 3, 3);
    p.setBrush(ToQColor(selected_.mappedRgb));
    p.drawEllipse(to, 3, 3);
    p.setPen(QColor(0, 0, 160));
    p.drawText(QPointF(4, 14), "sRGB Gamut (CRT)");
    p.setPen(QColor(160, 0, 0));
    p.drawText(QPointF(4, 28), "Printer Gamut");
    p.end();
    imgGamut->setPixmap(QPixmap::fromImage(image));
    lblHueAngle->setText(QString("Hue Angle: %1 Deg.").arg(HueDegreesExact(selected_.jab), 0, 'f', 1));
}

// ---------------------------------------------------------------- page 3

void TFPREVIEWGMA::OpenGmaClick() {
    const auto file = d_.Ui().fileDialog({"Open GMA Settings", kGmaFilter, "", false});
    if (!file) return;
    try {
        const GmwContents contents = ReadGmwFile(*file, working());
        if (contents.records.empty()) {
            d_.Ui().messageBox(MessageKind::Warning, kNoGmaData, Button::Ok);
            return;
        }
        // A file made for another profile gives a message and is loaded all the same.
        if (!GmwMatchesProfile(contents, profileFile()))
            d_.Ui().messageBox(MessageKind::Error,
                               kOtherProfile + contents.profileName + "\r" + profileFile().filename().string(),
                               Button::Ok);
        // A file may hold several records; the first is the one loaded.
        LoadRecord(contents.records.front());
    } catch (const std::exception& e) {
        d_.Ui().messageBox(MessageKind::Error, e.what(), Button::Ok);
    }
}

void TFPREVIEWGMA::SaveGmaClick() {
    const auto file = d_.Ui().fileDialog({"Save GMA Settings", kGmaFilter, "", true});
    if (!file) return;
    std::filesystem::path path(*file);
    // An extension is added only when the name has none: "photo" gets one, while "photo.v2" keeps
    // its ".v2".
    if (path.extension().empty()) path += std::string(".") + kGmwExtension;
    // The record takes its description from the file name without extension, cut to 40 bytes. It
    // is set before writing so that the file carries it too.
    working().description.set(path.stem().string().substr(0, kDescriptionLength));
    lblDescription->setText(Q(working().description.str()));
    try {
        WriteGmwFile(path, profileFile(), {working()});
    } catch (const std::exception& e) {
        d_.Ui().messageBox(MessageKind::Error, e.what(), Button::Ok);
    }
}

void TFPREVIEWGMA::MakeDefaultClick() {
    if (d_.Ui().messageBox(MessageKind::Confirmation, kMakeDefaultQuestion, Button::Yes | Button::No) == Button::No)
        return;
    try {
        // The profile's default is the section of intent 0, which is overwritten with the working
        // record.
        SaveGmaSection(working(), profile_keys::IntentGmaSection(0), profileFile());
    } catch (const std::exception& e) {
        d_.Ui().messageBox(MessageKind::Error, e.what(), Button::Ok);
    }
    // The saved section may add or change a print mode, so the list is read again. This also puts
    // the heading back into the combo box.
    FillPrintModes();
}

void TFPREVIEWGMA::AdvancedClick() {
    // The message asks whether to cancel, so Yes leaves here and No goes on to the editor.
    if (d_.Ui().messageBox(MessageKind::Warning, kAdvancedWarning, Button::Yes | Button::No) == Button::Yes) return;
    // The editor works on the previewed picture and on the record tuned here.
    const std::optional<ColourPicture> picture = RenderPreviewSource(d_.Preview);
    // The editor gets a pointer to this copy, not to the live record.
    const GmaSettings tuned = working();
    EditGamutMappings(profileFile(), selected_.hue, d_.HostWindow, picture ? &*picture : nullptr, &tuned);
    // The editor may have rewritten the profile's sections and gamut: the
    // gamut and the print modes are read again, the user's tuning is kept.
    const GmaSettings kept = working();
    try {
        if (!profileFile().empty()) LoadProfileGma(*d_.Colour, profileFile());
    } catch (const std::exception& e) {
        d_.Ui().messageBox(MessageKind::Error, e.what(), Button::Ok);
    }
    ApplyGmaSettings(*d_.Colour, kept);
    FillPrintModes();
    RecomputePreview();
}

void TFPREVIEWGMA::CalibrationClick() {
    // The form remaps the palette for every preview; the proof follows it.
    EditMonitorSettings(d_, this, [this] { RedrawProof(); });
    RecomputePreview();
}

void TFPREVIEWGMA::UcrGcrClick() { EditBlackGeneration(d_.Profile.ucr, d_.Profile.curves, d_.HostWindow); }

void TFPREVIEWGMA::AddAllClick() {
    // Asks only when there are windows to clear; on No the new ones are added to those already
    // there.
    if (windows_->HasWindows() &&
        d_.Ui().messageBox(MessageKind::Confirmation, kClearWindowsQuestion, Button::Yes | Button::No) == Button::Yes)
        windows_->ClearWindows();
    for (const PrintMode& m : modes_) {
        // Loading a mode replaces the working record and the proof, which AddWindow then takes.
        // When the loop ends, the last mode loaded stays on the form.
        LoadMode(m);
        windows_->AddWindow(working(), proof_, false);
    }
    // Each LoadMode switches Add on again, although the record now on the form has just been given
    // its window.
    SetAddEnabled(false);
    windows_->CascadeList();
}

// ---------------------------------------------------------------- mouse

void TFPREVIEWGMA::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    statusBar->setGeometry(0, height() - statusBar->height(), width(), statusBar->height());
}

bool TFPREVIEWGMA::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // Just these two event types are handled, and both are QMouseEvents, which is what makes the
    // cast below valid.
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) return QDialog::eventFilter(watched, event);
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (watched == imgProof) {
        const QPoint at = pos - ProofOrigin(proof_);
        const bool inside = !proof_.isNull() && QRect(QPoint(0, 0), proof_.size()).contains(at);
        if (type == QEvent::MouseMove) {
            imgProof->setCursor(inside ? Qt::PointingHandCursor : Qt::ArrowCursor);
            // Returning false lets the label handle the move as usual; a handled release returns
            // true and stops there.
            return false;
        }
        if (inside) ProofClick(at.x(), at.y());
        return true;
    }
    if (watched == imgHueStrip || watched == imgMappedStrip) {
        // At 24 pixels a cell, x = 50 is cell 2. The clamp matters because a button pressed on the
        // strip may be released outside it, where x can be negative or past the end.
        const int cell = std::clamp(pos.x() / kStripCell, 0, kGmaAnchorCount - 1);
        if (type == QEvent::MouseMove) {
            imgHueStrip->setToolTip(Q(AnchorHint(working().anchors[cell])));
            return false;
        }
        HueStripClick(cell, watched == imgMappedStrip);
        return true;
    }
    for (int g = 0; g < 2; ++g)
        if (watched == imgPatches[g] && type == QEvent::MouseButtonRelease) {
            const int n = spinPatches->value();
            // The inverse of the cell layout in PaintPatches: with 5 patches, x = 70 gives 350 /
            // 140, column 2. Rows count from the bottom, so y = 10 gives row 4, the top one.
            const int c = std::clamp(pos.x() * n / kPatchGrid, 0, n - 1);
            const int a = n - 1 - std::clamp(pos.y() * n / kPatchGrid, 0, n - 1);
            PatchClick(g, c, a);
            return true;
        }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- opening

bool EditGmaPreview(Driver& d, GmaSettings& record) {
    if (!WindowsAvailable()) return false;
    TFPREVIEWGMA form(d);
    form.LoadRecord(record);
    if (RunModal(form, d.HostWindow) != QDialog::Accepted) return false;
    // Takes the working record as it stands at the end, including a description set by saving or
    // by loading another mode.
    record = form.Working();
    return true;
}

}  // namespace nj4::ui
