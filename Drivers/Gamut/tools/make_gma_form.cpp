#include "Drivers/Gamut/tools/make_gma_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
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

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Drivers/Gamut/color_geometry.h"
#include "Drivers/Gamut/profile/color_inspector.h"
#include "Drivers/Gamut/source_gamut.h"
#include "Drivers/ui/window_host.h"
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

QColor ToQColor(const Rgb& c) {
    return QColor(std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255));
}

// The hue-plane panel's coordinates: x = 2 C, y = 200 - 2 J.
QPointF PlanePoint(double C, double J) { return {2 * C, kPlanePanelHeight - 2 * J}; }

double ChromaOf(const Jab& p) { return std::hypot(p.ac, p.bc); }

Jab AtHue(double J, double C, double hue) { return {J, C * std::cos(hue), C * std::sin(hue)}; }

std::optional<double> AskNumber(const std::string& caption, const std::string& prompt, const std::string& initial) {
    const auto text = platform::ui().inputBox(caption, prompt, initial);
    if (!text) return std::nullopt;
    try {
        std::size_t used = 0;
        const double v = std::stod(*text, &used);
        if (used != text->size()) throw std::invalid_argument(*text);
        return v;
    } catch (const std::exception&) {
        platform::ui().messageBox(platform::MessageKind::Error, "'" + *text + "' is not a valid floating point value",
                                  platform::Button::Ok);
        return std::nullopt;
    }
}

QPushButton* Button(QWidget* parent, const char* text, int x, int y, int w = 44, int h = 24) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setGeometry(x, y, w, h);
    return b;
}

}  // namespace

Tfmakegma::Tfmakegma(ColourCore& core, QWidget* parent) : QDialog(parent), core_(core) {
    smoothingClock = [] { return std::chrono::steady_clock::now(); };
    setWindowTitle(kGmaEditorCaption);
    setFixedSize(kGmaEditorWidth, kGmaEditorHeight);
    BuildControls();
    AdjustSourceGamut(core_.gma, core_.gamut);
    LoadControls();
    RepaintAll();
}

void Tfmakegma::BuildControls() {
    auto* menu = new QMenuBar(this);
    menu->setGeometry(0, 0, kGmaEditorWidth, kMenuHeight);
    QMenu* file = menu->addMenu("&File");
    file->addAction("Open Profile", this, [this] { OpenProfileClick(); });
    QMenu* edit = menu->addMenu("&Edit");
    for (int i = 0; i < 6; ++i) {
        QAction* a = edit->addAction(kParamMenuTexts[i], this, [this, i] { SelectParameter(i); });
        a->setShortcut(QKeySequence(Qt::Key_F1 + i));
    }
    QMenu* gbd = menu->addMenu("&GBD");
    gbd->addAction("Create GBD");
    gbd->addAction("Smooth Ha", this, [this] { SmoothClick(SmoothingDirection::HueBands); });
    gbd->addAction("Smooth La", this, [this] { SmoothClick(SmoothingDirection::ElevationColumns); });
    gbd->addAction("Set Min Angle", this, [this] { SetMinAngleClick(); });
    gbd->addAction("Recalc Polar", this, [this] { RecalcPolarClick(); });
    gbd->addAction("Save GBD in Profile", this, [this] { SaveGbdClick(); });
    QMenu* test = menu->addMenu("&Test");
    test->addAction("Test Black", this, [this] { TestBlackClick(); });

    const int top = kMenuHeight + 6;
    huePanel = new QLabel(this);
    huePanel->setGeometry(8, top, kHuePanelWidth, kHuePanelHeight);
    huePanel->setMouseTracking(true);
    huePanel->installEventFilter(this);
    scrollHue = new QScrollBar(Qt::Horizontal, this);
    scrollHue->setRange(0, 360);
    scrollHue->setGeometry(8, top + kHuePanelHeight + 6, kHuePanelWidth - 50, 18);
    lblHue = new QLabel("0", this);
    lblHue->setGeometry(8 + kHuePanelWidth - 44, top + kHuePanelHeight + 6, 44, 18);
    connect(scrollHue, &QScrollBar::valueChanged, this, [this](int v) {
        lblHue->setText(QString::number(v));
        if (!loading_) RepaintAll();
    });

    auto* params = new QGroupBox("Parameter", this);
    params->setGeometry(8, top + 184, kHuePanelWidth, 84);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 7; ++i) {
        radioParam[i] = new QRadioButton(kParamRadioTexts[i], params);
        radioParam[i]->setGeometry(8 + (i % 3) * 118, 20 + (i / 3) * 20, 116, 20);
        group->addButton(radioParam[i], i);
    }
    radioParam[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { SelectParameter(id); });

    struct SliderDef {
        QSlider** slider;
        const char* text;
    };
    const SliderDef sliders[] = {{&sliderClipping, "Clipping %"},
                                 {&sliderContrast, "Contrast"},
                                 {&sliderSaturation, "Saturation"},
                                 {&sliderBrightness, "Brightness"},
                                 {&sliderGamma, "Gamma"}};
    int y = top + 276;
    for (const SliderDef& d : sliders) {
        auto* label = new QLabel(d.text, this);
        label->setGeometry(8, y, 80, 20);
        *d.slider = new QSlider(Qt::Horizontal, this);
        (*d.slider)->setRange(0, 100);
        (*d.slider)->setGeometry(90, y, 230, 20);
        auto* value = new QLabel(this);
        value->setGeometry(326, y, 40, 20);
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
    planePanel->installEventFilter(this);
    barsPrinter = new QLabel(this);
    barsPrinter->setGeometry(px, top + kPlanePanelHeight + 6, kPlanePanelWidth, 20);
    barsPrinter->installEventFilter(this);
    barsMapped = new QLabel(this);
    barsMapped->setGeometry(px, top + kPlanePanelHeight + 28, kPlanePanelWidth, 20);
    auto* barsLabel = new QLabel("No. Bars", this);
    barsLabel->setGeometry(px, top + kPlanePanelHeight + 52, 60, 22);
    spinBars = new QSpinBox(this);
    spinBars->setRange(1, kPlanePanelWidth);
    spinBars->setValue(kDefaultBars);
    spinBars->setGeometry(px + 62, top + kPlanePanelHeight + 52, 60, 22);
    connect(spinBars, &QSpinBox::valueChanged, this, [this] { PaintHueBars(); });
    checkLcMap = new QCheckBox("LC Map", this);
    checkLcMap->setGeometry(px + 140, top + kPlanePanelHeight + 52, 80, 22);
    connect(checkLcMap, &QCheckBox::toggled, this, [this](bool on) {
        core_.gma.lcMap = on;
        if (loading_) return;
        AdjustSourceGamut(core_.gma, core_.gamut);
        RepaintAll();
    });
    comboMethod = new QComboBox(this);
    comboMethod->addItems({"0. Default", "1. K Clip"});
    comboMethod->setGeometry(px + 226, top + kPlanePanelHeight + 52, 100, 22);
    connect(comboMethod, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (loading_ || i < 0) return;
        core_.gma.working.method = i;
        AdjustSourceGamut(core_.gma, core_.gamut);
        RepaintAll();
    });

    const int cx = px + kPlanePanelWidth + 8;  // 788
    int cy = top;
    btnLt = Button(this, "LT", cx, cy);
    btnLs = Button(this, "LS", cx + 36, cy);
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
    for (int m = 0; m < 2; ++m) {
        btnMemory[m]->installEventFilter(this);
    }
    connect(btnCrt, &QPushButton::clicked, this, [this] { CrtClick(); });
    connect(btnSetView, &QPushButton::clicked, this, [this] { SetViewClick(); });

    // Profile and section.
    int by = top + 410;
    lblProfile = new QLabel(kNoProfileCaption, this);
    lblProfile->setGeometry(8, by, 520, 22);
    lblProfile->setFrameShape(QFrame::Panel);
    lblProfile->setFrameShadow(QFrame::Sunken);
    lblProfile->setCursor(Qt::PointingHandCursor);
    lblProfile->installEventFilter(this);
    btnLoad = Button(this, "Load", 536, by, 50, 22);
    checkLut = new QCheckBox("LUT", this);
    checkLut->setGeometry(592, by, 60, 22);
    connect(btnLoad, &QPushButton::clicked, this, [this] { LoadInkTableClick(); });
    connect(checkLut, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !loading_) LoadInkTableClick();
    });
    by += 30;
    comboSection = new QComboBox(this);
    for (int i = 0; i < kSectionCount; ++i) comboSection->addItem(QString("GMA_%1").arg(i));
    comboSection->setGeometry(8, by, 80, 22);
    editDescription = new QLineEdit(this);
    editDescription->setMaxLength(kDescriptionLength);
    editDescription->setGeometry(94, by, 200, 22);
    comboIntent = new QComboBox(this);
    for (const char* s : kIntentItems) comboIntent->addItem(s);
    comboIntent->setGeometry(300, by, 110, 22);
    btnWrite = Button(this, "Write to Profile", 416, by, 110, 22);
    btnRead = Button(this, "Read from Profile", 532, by, 120, 22);
    btnCopy = Button(this, "Copy to Clipboard", 658, by, 130, 22);
    connect(btnWrite, &QPushButton::clicked, this, [this] { WriteToProfileClick(); });
    connect(btnRead, &QPushButton::clicked, this, [this] { ReadFromProfileClick(); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { CopyToClipboardClick(); });
    by += 30;
    const char* presetTexts[4] = {"Ac", "St", "Ph", "Df"};
    for (int i = 0; i < 4; ++i) {
        btnPreset[i] = Button(this, presetTexts[i], 8 + i * 40, by, 36, 24);
        btnPreset[i]->installEventFilter(this);
    }

    // Gamut boundary commands.
    auto* gbdBox = new QGroupBox("GBD", this);
    gbdBox->setGeometry(180, by - 4, 608, 52);
    btnSmoothHa = Button(gbdBox, "Smooth Ha", 8, 20, 80, 24);
    btnSmoothLa = Button(gbdBox, "Smooth La", 94, 20, 80, 24);
    btnSmoothInk = Button(gbdBox, "Smooth Ink", 180, 20, 84, 24);
    btnMinAngle = Button(gbdBox, "Set Min Angle", 270, 20, 100, 24);
    btnRecalcPolar = Button(gbdBox, "Recalc Polar", 376, 20, 96, 24);
    btnSaveGbd = Button(gbdBox, "Save GBD", 478, 20, 76, 24);
    connect(btnSmoothHa, &QPushButton::clicked, this, [this] { SmoothClick(SmoothingDirection::HueBands); });
    connect(btnSmoothLa, &QPushButton::clicked, this, [this] { SmoothClick(SmoothingDirection::ElevationColumns); });
    connect(btnSmoothInk, &QPushButton::clicked, this, [this] { SmoothInkClick(); });
    connect(btnMinAngle, &QPushButton::clicked, this, [this] { SetMinAngleClick(); });
    connect(btnRecalcPolar, &QPushButton::clicked, this, [this] { RecalcPolarClick(); });
    connect(btnSaveGbd, &QPushButton::clicked, this, [this] { SaveGbdClick(); });
    btnTestBlack = Button(gbdBox, "Test Black", 0, 0, 1, 1);
    btnTestBlack->hide();

    // The inspector.
    by += 56;
    swatchInspect = Button(this, "", 8, by, 36, 36);
    btnInspect = Button(this, "INSPECT", 50, by, 80, 36);
    connect(btnInspect, &QPushButton::clicked, this, [this] { InspectClick(); });
    memoInspect = new QPlainTextEdit(this);
    memoInspect->setReadOnly(true);
    memoInspect->setFont(QFont("Monospace", 8));
    memoInspect->setGeometry(140, by, 420, kGmaEditorHeight - by - 8);
    inkBars = new QLabel(this);
    inkBars->setGeometry(568, by, 292, 6 * 22);
    PaintInkBars({});
}

void Tfmakegma::LoadControls() {
    const GmaSettings& g = core_.gma.working;
    loading_ = true;
    editDescription->setText(QString::fromStdString(g.description.str()));
    comboIntent->setCurrentIndex(std::clamp(int(g.intent), 0, 5));
    comboMethod->setCurrentIndex(std::clamp(int(g.method), 0, 1));
    sliderClipping->setValue(int(std::lround(g.clipping * 100)));
    sliderContrast->setValue(int(std::lround(g.contrast * 100)));
    sliderSaturation->setValue(int(std::lround(g.saturation * 100)));
    sliderBrightness->setValue(int(std::lround(g.brightness * 100)));
    sliderGamma->setValue(int(std::lround(g.gamma * 100)));
    checkLcMap->setChecked(core_.gma.lcMap);
    loading_ = false;
}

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

void Tfmakegma::SetHue(int degrees) { scrollHue->setValue(std::clamp(degrees, 0, 360)); }
int Tfmakegma::Hue() const { return scrollHue->value(); }
double Tfmakegma::CurrentHueRadians() const { return Hue() * kRadiansPerDegree; }

void Tfmakegma::SelectParameter(int parameter) {
    parameter_ = std::clamp(parameter, 0, kParamPolarBlend);
    radioParam[parameter_]->setChecked(true);
    PaintHuePanel();
}

// --- views ---------------------------------------------------------------

void Tfmakegma::RepaintAll() {
    AdjustSourceGamut(core_.gma, core_.gamut);
    PaintHuePanel();
    PaintPlanePanel();
    PaintHueBars();
}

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
        const auto maxima = chromaMaximaByDegree(core_.gamut.printer, core_.gamut.source);
        for (int d = 0; d < 360; ++d) {
            p.setPen(Qt::black);
            p.drawPoint(QPointF(d, kHuePanelHeight - maxima[d].printer));
            p.setPen(Qt::blue);
            p.drawPoint(QPointF(d, kHuePanelHeight - maxima[d].source));
        }
    }
    p.setPen(QPen(Qt::black, 1));
    for (int n = 0; n < kGmaAnchorCount; ++n) {
        const GmaHueAnchor& a = g.anchors[n];
        const GmaHueAnchor& b = g.anchors[(n + 1) % kGmaAnchorCount];
        const double xb = n + 1 < kGmaAnchorCount ? xOf(b) : xOf(b) + 360;
        const QPointF pa(xOf(a), yOf(a.params[parameter_])), pb(xb, yOf(b.params[parameter_]));
        p.drawLine(pa, pb);
        if (n + 1 == kGmaAnchorCount) p.drawLine(pa - QPointF(360, 0), pb - QPointF(360, 0));
        p.setBrush(AnchorColour(a));
        p.drawEllipse(pa, 3, 3);
    }
    const double value = HueParameter(g, parameter_, CurrentHueRadians());
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(Hue() - 1, yOf(value) - 1, 3, 3));
    p.drawText(QPointF(std::min(Hue() + 4, kHuePanelWidth - 40), yOf(value) - 4), QString::number(value, 'f', 3));
    if (dragAnchor_ >= 0)
        p.drawText(QPointF(4, 12), QString("%1 %2")
                                       .arg(QString::fromStdString(g.anchors[dragAnchor_].name.str()))
                                       .arg(g.anchors[dragAnchor_].params[parameter_], 0, 'f', 3));
    p.end();
    huePanel->setPixmap(pm);
}

void Tfmakegma::PaintPlanePanel() {
    QPixmap pm(kPlanePanelWidth, kPlanePanelHeight);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double hue = CurrentHueRadians();
    const GmaSettings& g = core_.gma.working;
    auto adjusted = [&](double J, double C) {
        AdjustLightnessChroma(core_.gma, core_.gamut, J, C, hue);
        return PlanePoint(C, J);
    };
    // Focal band (method 0) or the knee (method 1).
    const double target = 50 + 50 * HueParameter(g, kParamTarget, hue);
    if (g.method == kMethodDefault) {
        const double lo = FocalLightness(g, 0, hue), hi = FocalLightness(g, 100, hue);
        p.fillRect(QRectF(PlanePoint(0, hi), PlanePoint(kPlanePanelWidth / 2.0, lo)), QColor(255, 255, 160));
    }
    // The net of constant J and constant C after the adjustments.
    p.setPen(QPen(QColor(192, 192, 192), 1));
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
    p.drawEllipse(PlanePoint(0, target), 4, 4);
    if (g.method == kMethodKneeClip) {
        const QPointF cusp = PlanePoint(50 + 50 * HueParameter(g, kParamTargetSpread, hue), target);
        p.drawEllipse(cusp, 4, 4);
        p.drawLine(PlanePoint(0, core_.gamut.printer.blackJ), cusp);
        p.drawLine(PlanePoint(0, 100), cusp);
    }
    // The printer gamut at the hue turned by the hue shift.
    const double printerHue = hue + HueParameter(g, kParamHueShift, hue) * kHueShiftRange;
    QPolygonF printer;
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
    p.drawLine(PlanePoint(0, FocalLightness(g, widest.J, hue)), PlanePoint(ChromaOf(widest), widest.J));
    // A clicked colour's path into the printer gamut.
    if (hasClick_) {
        p.setPen(QPen(Qt::red, 1));
        const QPointF from = PlanePoint(ChromaOf(click_), click_.J),
                      to = PlanePoint(ChromaOf(clickMapped_), clickMapped_.J);
        p.drawLine(from, to);
        p.drawEllipse(to, 3, 3);
    }
    p.setPen(Qt::black);
    p.drawText(QPointF(kPlanePanelWidth - 60, 14), QString("H %1").arg(Hue()));
    p.end();
    planePanel->setPixmap(pm);
}

void Tfmakegma::PaintHueBars() {
    const int n = spinBars->value();
    const double hue = CurrentHueRadians();
    QPixmap top(kPlanePanelWidth, 20), mapped(kPlanePanelWidth, 20);
    QPainter pt(&top), pm(&mapped);
    for (int a = 0; a < n; ++a) {
        const double elevation = (a + 0.5) * kPi / n - kPi / 2;
        const double r =
            BoundaryRadius(core_.gamut.printer, hue, elevation, kBoundaryPoleScale, 0, core_.gamut.printer.blackJ);
        Jab c = FromPolar({hue, elevation, r});
        const QRectF bar(double(a) * kPlanePanelWidth / n, 0, double(kPlanePanelWidth) / n + 1, 20);
        pt.fillRect(bar, ToQColor(JAB_To_RGB(core_.colour, c)));
        ApplyGma(core_.gma, core_.gamut, c);
        pm.fillRect(bar, ToQColor(JAB_To_RGB(core_.colour, c)));
    }
    pt.end();
    pm.end();
    barsPrinter->setPixmap(top);
    barsMapped->setPixmap(mapped);
}

void Tfmakegma::PaintInkBars(const std::array<int, 6>& bars) {
    QPixmap pm(inkBars->width(), inkBars->height());
    pm.fill(palette().color(QPalette::Window));
    QPainter p(&pm);
    const QColor colours[6] = {Qt::black, Qt::cyan, Qt::magenta, Qt::yellow, QColor(255, 128, 0), Qt::green};
    for (int i = 0; i < 6; ++i) {
        const int y = i * 22 + 3;
        p.setPen(Qt::black);
        p.drawText(QRect(0, y, 60, 16), Qt::AlignVCenter, kInspectorInkNames[i]);
        p.fillRect(QRect(62, y, std::clamp(bars[i], 0, 255) * 180 / 255, 16), colours[i]);
        p.drawRect(QRect(62, y, 180, 16));
        p.drawText(QRect(248, y, 40, 16), Qt::AlignVCenter, QString::number(bars[i]));
    }
    p.end();
    inkBars->setPixmap(pm);
}

// --- mouse ---------------------------------------------------------------

bool Tfmakegma::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint pos = me->position().toPoint();
    const bool ctrl = me->modifiers() & Qt::ControlModifier;
    if (watched == huePanel) {
        if (type == QEvent::MouseButtonPress) HuePanelPress(pos.x(), pos.y(), ctrl);
        if (type == QEvent::MouseMove) HuePanelMove(pos.x(), pos.y(), ctrl);
        if (type == QEvent::MouseButtonRelease) HuePanelRelease();
        return true;
    }
    if (type != QEvent::MouseButtonRelease) return QDialog::eventFilter(watched, event);
    const bool left = me->button() == Qt::LeftButton;
    if (watched == planePanel) {
        PlanePanelClick(pos.x(), pos.y());
        return true;
    }
    if (watched == lblProfile) {
        OpenProfileClick();
        return true;
    }
    if (watched == barsPrinter) {
        const int n = spinBars->value();
        const int a = std::clamp(pos.x() * n / kPlanePanelWidth, 0, n - 1);
        const double hue = CurrentHueRadians(), elevation = (a + 0.5) * kPi / n - kPi / 2;
        const Jab c = FromPolar(
            {hue, elevation,
             BoundaryRadius(core_.gamut.printer, hue, elevation, kBoundaryPoleScale, 0, core_.gamut.printer.blackJ)});
        const Rgb rgb = JAB_To_RGB(core_.colour, c);
        PickColor(rgb.r, rgb.g, rgb.b);
        return true;
    }
    for (int m = 0; m < 2; ++m)
        if (watched == btnMemory[m]) {
            MemoryClick(m + 1, me->button() == Qt::RightButton);
            return true;
        }
    constexpr GmaPresetKind kinds[4] = {GmaPresetKind::Accurate, GmaPresetKind::Saturation, GmaPresetKind::Photo,
                                        GmaPresetKind::Default};
    for (int i = 0; i < 4; ++i)
        if (watched == btnPreset[i]) {
            PresetClick(kinds[i], left);
            return true;
        }
    return QDialog::eventFilter(watched, event);
}

void Tfmakegma::HuePanelPress(int x, int y, bool ctrl) {
    const GmaSettings& g = core_.gma.working;
    dragAnchor_ = -1;
    for (int n = 0; n < kGmaAnchorCount; ++n) {
        const double ax = g.anchors[n].hue / kRadiansPerDegree;
        const double ay = kHuePanelHeight / 2.0 * (1 - g.anchors[n].params[parameter_]);
        if (std::abs(ax - x) <= kAnchorPickDistance && std::abs(ay - y) <= kAnchorPickDistance) dragAnchor_ = n;
    }
    if (dragAnchor_ >= 0) HuePanelMove(x, y, ctrl);
}

void Tfmakegma::HuePanelMove(int x, int y, bool ctrl) {
    if (dragAnchor_ < 0) {
        huePanel->setCursor(Qt::ArrowCursor);
        const GmaSettings& g = core_.gma.working;
        for (const auto& a : g.anchors)
            if (std::abs(a.hue / kRadiansPerDegree - x) <= kAnchorPickDistance &&
                std::abs(kHuePanelHeight / 2.0 * (1 - a.params[parameter_]) - y) <= kAnchorPickDistance)
                huePanel->setCursor(Qt::SizeVerCursor);
        return;
    }
    const double value = parameterFromPanelY(y);
    if (ctrl)
        setParameterAtAllAnchors(core_.gma.working, parameter_, value);
    else
        core_.gma.working.anchors[dragAnchor_].params[parameter_] = value;
    loading_ = true;
    SetHue(int(std::lround(core_.gma.working.anchors[dragAnchor_].hue / kRadiansPerDegree)));
    loading_ = false;
    PaintHuePanel();
}

void Tfmakegma::HuePanelRelease() {
    if (dragAnchor_ < 0) return;
    dragAnchor_ = -1;
    RepaintAll();
}

void Tfmakegma::PlanePanelClick(int x, int y) {
    const double C = x / 2.0, J = (kPlanePanelHeight - y) / 2.0;
    click_ = AtHue(J, C, CurrentHueRadians());
    clickMapped_ = click_;
    CompressToGamut(core_.gma, core_.gamut, clickMapped_);
    hasClick_ = true;
    PaintPlanePanel();
}

void Tfmakegma::PickColor(int R, int G, int B) {
    picked_ = {R, G, B};
    swatchInspect->setStyleSheet(QString("background-color: rgb(%1,%2,%3)").arg(R).arg(G).arg(B));
    const Jab jab = RGB_To_JAB(core_.colour, R, G, B);
    double hue = std::atan2(jab.bc, jab.ac) / kRadiansPerDegree;
    if (hue < 0) hue += 360;
    click_ = jab;
    clickMapped_ = jab;
    ApplyGma(core_.gma, core_.gamut, clickMapped_);
    hasClick_ = true;
    SetHue(int(std::lround(hue)));
    PaintPlanePanel();
    if (checkLut->isChecked()) InspectClick();
}

// --- commands --------------------------------------------------------------

void Tfmakegma::OpenProfileClick() {
    platform::FileDialogRequest request;
    request.title = "Open Profile";
    request.filter = "Profiles (*.ICC *.icc);;Profile text (*.INI *.ini)";
    request.initialPath = profileFile_.string();
    const auto file = platform::ui().fileDialog(request);
    if (!file) return;
    LoadProfileFile(*file);
}

void Tfmakegma::LoadProfileFile(const std::filesystem::path& profile) {
    try {
        // The whites, black offset and gamut as a job's profile load has them;
        // the working record being edited stays.
        const GmaSettings working = core_.gma.working;
        LoadProfileGma(core_, profile);
        core_.gma.working = working;
        profileFile_ = profile;
        lblProfile->setText(QString::fromStdString(profile.string()));
    } catch (const std::exception& e) {
        platform::ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
    }
    RepaintAll();
}

bool Tfmakegma::WriteSection(bool ask) {
    if (ask && platform::ui().messageBox(platform::MessageKind::Confirmation, "Write GMA to Profile?",
                                         platform::Button::Yes | platform::Button::No) != platform::Button::Yes)
        return false;
    GmaSettings& g = core_.gma.working;
    g.description.set(editDescription->text().left(kDescriptionLength).toStdString());
    g.intent = comboIntent->currentIndex();
    try {
        SaveGmaSection(g, comboSection->currentText().toStdString(),
                       profileFile_.empty() ? std::filesystem::path(kNoProfileCaption) : profileFile_);
    } catch (const std::exception& e) {
        platform::ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
        return false;
    }
    platform::ui().beep();
    return true;
}

void Tfmakegma::WriteToProfileClick() { WriteSection(true); }

void Tfmakegma::ReadFromProfileClick() {
    try {
        LoadGmaSection(core_.gma.working, comboSection->currentText().toStdString(),
                       profileFile_.empty() ? std::filesystem::path(kNoProfileCaption) : profileFile_, &core_.gma);
    } catch (const std::exception& e) {
        platform::ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
    }
    LoadControls();
    RepaintAll();
}

void Tfmakegma::CopyToClipboardClick() {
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

void Tfmakegma::RecallClick() {
    memories_.recall(core_.gma.working);
    LoadControls();
    RepaintAll();
    platform::ui().beep();
}

void Tfmakegma::MemoryClick(int memory, bool rightButton) {
    if (rightButton) memories_.storeIn(memory, core_.gma.working);
    memories_.loadFrom(memory, core_.gma.working);
    LoadControls();
    RepaintAll();
    platform::ui().beep();
}

void Tfmakegma::ClrClick() {
    setParameterAtAllAnchors(core_.gma.working, parameter_, 0);
    RepaintAll();
}

void Tfmakegma::LtClick() {
    SetTargetsToCusp(core_.gma.working, core_.gamut.printer);
    RepaintAll();
}

void Tfmakegma::LsClick() {
    const auto k = AskNumber("Set KPOINT", "Enter the amount of CUSP Chroma 0-1.0", "0.66");
    if (!k) return;
    SetSpreadFromCuspChroma(core_.gma.working, core_.gamut.printer, *k);
    RepaintAll();
}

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

void Tfmakegma::PresetClick(GmaPresetKind kind, bool leftButton) {
    constexpr const char* kSections[4] = {"GMA_1", "GMA_2", "GMA_3", "GMA_0"};
    if (!leftButton) {
        comboSection->setCurrentText(kSections[int(kind)]);
        ReadFromProfileClick();
        return;
    }
    GmaSettings current = core_.gma.working;
    current.description.set(editDescription->text().toStdString());
    current.intent = comboIntent->currentIndex();
    const GmaPreset preset = MakeGmaPreset(kind, current, core_.gamut.printer);
    core_.gma.working = preset.settings;
    comboSection->setCurrentText(QString::fromStdString(preset.section));
    LoadControls();
    platform::ui().beep();
    RepaintAll();
    WriteSection(true);
}

void Tfmakegma::InspectClick() {
    const InspectorResult r = InspectColor(core_, profile_, picked_.r, picked_.g, picked_.b);
    QStringList lines;
    for (const std::string& l : r.lines) lines << QString::fromStdString(l);
    memoInspect->setPlainText(lines.join('\n'));
    PaintInkBars(r.bars);
    QApplication::clipboard()->setText(memoInspect->toPlainText());
}

void Tfmakegma::LoadInkTableClick() {
    if (profileFile_.empty()) return;
    try {
        const GmaSettings working = core_.gma.working;
        LoadProfile(profile_, core_, profileFile_.string(), true, 0, profileFile_.parent_path());
        core_.gma.working = working;
    } catch (const std::exception& e) {
        platform::ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
    }
    RepaintAll();
}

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

void Tfmakegma::SmoothInkClick() {
    SmoothClick(SmoothingDirection::ElevationColumns);
    SmoothClick(SmoothingDirection::HueBands);
}

void Tfmakegma::SaveGbdClick() {
    try {
        SaveGamutToIni(profileFile_.empty() ? std::filesystem::path(kNoProfileCaption) : profileFile_,
                       core_.gamut.printer);
    } catch (const std::exception& e) {
        platform::ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
    }
}

void Tfmakegma::SetMinAngleClick() {
    const auto text =
        platform::ui().inputBox("Set Min Angle", "Enter Minimum Angle Tolerance ", std::to_string(minAngle_));
    if (!text) return;
    try {
        std::size_t used = 0;
        const int v = std::stoi(*text, &used);
        if (used != text->size()) throw std::invalid_argument(*text);
        minAngle_ = v;
    } catch (const std::exception&) {
        platform::ui().messageBox(platform::MessageKind::Error, "'" + *text + "' is not a valid integer value",
                                  platform::Button::Ok);
    }
}

void Tfmakegma::RecalcPolarClick() {
    GamutGrid& grid = core_.gamut.printer;
    for (int h = 0; h < kGamutSteps; ++h)
        for (int e = 0; e < kGamutSteps; ++e) {
            ClipToSegment(grid, h, e);
            GamutSegment& s = grid.at(h, e);
            const Polar q = ToPolar({s.J, s.ac, s.bc});
            s.hue = float(q.hue);
            s.elevation = float(q.elevation);
            s.radius = float(q.radius);
        }
    RepaintAll();
}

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
    core_.colour.display.labWhite = core_.colour.printWhite;
    ResetViewingConditions(core_.colour);
    RepaintAll();
}

int EditGamutMappings(const std::filesystem::path& profile, int hue, std::int64_t hostWindow) {
    if (!ui::WindowsAvailable()) return QDialog::Rejected;
    ColourCore core;
    Tfmakegma form(core);
    if (!profile.empty()) form.LoadProfileFile(profile);
    form.SetHue(hue);
    return ui::RunModal(form, hostWindow);
}

}  // namespace nj4
