/*
 * Draws the hue chart as a picture and runs the dialog around it. The spin box holds the current
 * hue: the colour list, the hue bar and setHue all write to it, and its change signal leads to
 * hueChanged, which selects the colour name and rebuilds the preview. While the bar is dragged the
 * preview waits for the mouse release. Print builds its larger picture and the colour list from
 * one cusp and hue, then asks separately about printing and saving.
 */
#include "Drivers/Gamut/tools/colour_chart_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "Drivers/Gamut/tools/colour_chart.h"
#include "platform/ui.h"

namespace nj4 {

namespace {

constexpr int kHueBarWidth = 319;
constexpr int kHueBarHeight = 20;
// At this width the pitch is 17 and the patches are 14 pixels, so the last row ends at 34 + 323 +
// 14 = 371, inside the height of 383.
constexpr int kPreviewWidth = 303;
constexpr int kPreviewHeight = 383;
constexpr int kHueStep = 15;
// The hue bar's colours: J 65 at chroma 150 around the circle.
constexpr double kHueBarJ = 65;
constexpr double kHueBarChroma = 150;
constexpr double kPi = 3.14159265358979323846;

QRgb screenPixel(const Rgb& c) { return qRgb(c.r, c.g, c.b); }

// Blue, green, red = L, a, b bytes: memory order L, a, b in 32-bit pixels.
QRgb printPixel(const Lab& lab) {
    const auto bytes = LabPictureBytes(lab);
    return qRgb(bytes[2], bytes[1], bytes[0]);
}

void drawTexts(QPainter& p, const ChartLayout& layout, const std::string& name) {
    QFont font(QStringLiteral("Arial"));
    // The text height comes out as 0 for pictures narrower than 51 pixels, and a font needs a
    // pixel size above 0.
    font.setPixelSize(std::max(1, layout.textHeight));
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics metrics(font);
    // drawText takes the baseline, so adding the ascent makes y the top of the text.
    const auto textAt = [&](int x, int y, const QString& text) { p.drawText(QPoint(x, y + metrics.ascent()), text); };
    const int b = layout.pitch;
    textAt(b, b / 2, QStringLiteral("OstrandRIP ColorChart: ") + QString::fromStdString(name));
    // Leaves a third of a line between the column numbers and the first patch row, which starts at
    // 2 * b.
    const int numberY = 2 * b - metrics.height() * 8 / 6;
    for (int k = 1; k <= kChartColumns; ++k) textAt(b * k, numberY, QString::number(k));
    const int letterX = b - metrics.horizontalAdvance(QStringLiteral("AB"));
    for (int r = 0; r < kChartRows; ++r) textAt(letterX, layout.patchY(r), QString(QChar('A' + r)));
}

}  // namespace

QImage BuildColorChart(int width, int height, const std::string& name, bool forPrint, ColorState& colour, double cusp,
                       double hue) {
    QImage chart(width, height, QImage::Format_RGB32);
    // White in Lab is 100, 0, 0, stored as the bytes 255, 128, 128. Plain RGB white would read
    // back as a and b of 127, a strong tint.
    chart.fill(forPrint ? printPixel(Lab{100, 0, 0}) : qRgb(255, 255, 255));
    const ChartLayout layout(width);
    QPainter p(&chart);
    drawTexts(p, layout, name);
    p.setPen(Qt::NoPen);
    for (int r = 0; r < kChartRows; ++r)
        for (int c = 0; c < kChartColumns; ++c) {
            const ChartPatch patch = ChartPatchAt(colour, cusp, hue, r, c);
            const QRgb fill = forPrint ? printPixel(patch.lab) : screenPixel(patch.display);
            p.fillRect(layout.patchX(c), layout.patchY(r), layout.patch, layout.patch, QColor::fromRgb(fill));
        }
    return chart;
}

// The strip of hues above the chart; press and drag to pick one.
class HueBar : public QWidget {
public:
    // Runs while the dialog is still being built, so it may use only members that are already set,
    // such as colour_. The colours are worked out once here, and repaints then need no conversion.
    explicit HueBar(Tfcolchart& form) : QWidget(&form), form_(form) {
        setFixedSize(kHueBarWidth, kHueBarHeight);
        setCursor(Qt::PointingHandCursor);
        for (int x = 0; x < kHueBarWidth; ++x) {
            // The columns cover one turn without repeating its start: the last one, x = 318, lies
            // at about 358.9 degrees.
            const double theta = x * 2 * kPi / kHueBarWidth;
            colours_.push_back(
                JAB_To_RGB(form.colour_, {kHueBarJ, kHueBarChroma * std::cos(theta), kHueBarChroma * std::sin(theta)}));
        }
    }
    // Read by hueChanged, which leaves the preview alone while this is true.
    bool dragging = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int x = 0; x < width(); ++x) {
            const Rgb& c = colours_[std::size_t(std::min(x, int(colours_.size()) - 1))];
            p.setPen(QColor(c.r, c.g, c.b));
            p.drawLine(x, 0, x, height() - 1);
        }
        // The marker inverts what is under it.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // White has every colour bit set, so the XOR flips each channel: 200 becomes 55. The
        // marker therefore shows on light and dark hues alike.
        p.setPen(Qt::white);
        p.setBrush(Qt::NoBrush);
        const int X = int(std::lround(form_.hue() * width() / 360));
        const int m = height() / 2;
        p.drawLine(X, 0, X, height() - 1);
        // With a height of 20, m is 10 and the corners are (X - 7, 3) and (X + 8, 18), a circle 16
        // pixels across.
        p.drawEllipse(QRect(QPoint(X - m + 3, 3), QPoint(X + m - 2, 2 * m - 2)));
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Must be set before the call below, which returns at once when no drag is on. This way a
        // click without movement also picks a hue.
        dragging = true;
        mouseMoveEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging) return;
        // The widget keeps receiving moves while the button is held, even outside its area, so x
        // can be negative or past the end.
        const int x = std::clamp(int(e->position().x()), 0, width() - 1);
        // x = 100 gives 112.85 and so hue 113; the last column gives 359.
        form_.setHue(std::lround(x * 360.0 / width()));
        // Needed here because hueChanged returns before its own bar update during a drag.
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        // The hue does not change on release, so no signal would fire; the preview held back
        // during the drag is drawn by a direct call.
        dragging = false;
        form_.redrawPreview();
    }

private:
    Tfcolchart& form_;
    std::vector<Rgb> colours_;
};

Tfcolchart::Tfcolchart(ColorState& colour, const GamutGrid& printer, std::filesystem::path profile,
                       std::filesystem::path hostFolder, ChartPrinter print, QWidget* parent)
    : QDialog(parent), colour_(colour), printer_(printer), profile_(std::move(profile)),
      hostFolder_(std::move(hostFolder)), print_(std::move(print)) {
    setWindowTitle(QStringLiteral("Custom Color Charts"));
    colours_ = new QComboBox(this);
    colours_->setObjectName(QStringLiteral("standardColors"));
    for (const auto& c : kStandardColours) colours_->addItem(QString::fromLatin1(c.name));
    hueEdit_ = new QSpinBox(this);
    hueEdit_->setObjectName(QStringLiteral("hueAngle"));
    hueEdit_->setRange(0, 360);
    hueEdit_->setSingleStep(kHueStep);
    bar_ = new HueBar(*this);
    bar_->setObjectName(QStringLiteral("hueBar"));
    chart_ = new QLabel(this);
    chart_->setFixedSize(kPreviewWidth, kPreviewHeight);
    status_ = new QLabel(this);
    status_->setFrameShape(QFrame::StyledPanel);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Standard Colors:"), colours_);
    top->addRow(QStringLiteral("Hue Angle:"), hueEdit_);
    auto* buttons = new QDialogButtonBox(this);
    auto* printButton = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::AcceptRole);
    printButton->setObjectName(QStringLiteral("print"));
    printButton->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(bar_, 0, Qt::AlignHCenter);
    layout->addWidget(chart_, 0, Qt::AlignHCenter);
    layout->addWidget(buttons);
    layout->addWidget(status_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The activated signal comes only from the user's choice, so hueChanged can set the index
    // without being called again. The table's hue is rounded on the way: Red's 27.1 becomes 27.
    connect(colours_, &QComboBox::activated, this, [this](int i) { setHue(kStandardColours[std::size_t(i)].hue); });
    connect(hueEdit_, &QSpinBox::valueChanged, this, [this] { hueChanged(); });
    connect(printButton, &QPushButton::clicked, this, [this] { Print(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connecting fires nothing, so the first preview is drawn explicitly. It has to come last,
    // when the bar and the labels exist.
    hueChanged();
}

double Tfcolchart::hue() const { return hueEdit_->value(); }

void Tfcolchart::setHue(double degrees) {
    const int value = int(std::lround(degrees));
    // The spin box emits no signal when its value stays the same, so the refresh is called
    // directly in that case. Otherwise the signal does it, and the box limits the value to 0 to
    // 360.
    if (value == hueEdit_->value())
        hueChanged();
    else
        hueEdit_->setValue(value);
}

int Tfcolchart::standardColour() const { return colours_->currentIndex(); }

QString Tfcolchart::statusText() const { return status_->text(); }

double Tfcolchart::hueRadians() const { return hue() * kPi / 180; }

void Tfcolchart::hueChanged() {
    // The field is empty while the user retypes a number; the last chart then stays up.
    if (hueEdit_->text().isEmpty()) return;
    // Comes before the redraw, which takes the colour name for the title from this index. Hue 360
    // selects Maroon, just as 0 does.
    colours_->setCurrentIndex(NearestStandardColour(hue()));
    // Skips converting all 320 patches on each mouse move.
    if (bar_->dragging) return;
    redrawPreview();
    bar_->update();
}

void Tfcolchart::redrawPreview() {
    const std::string title = ChartTitle(kStandardColours[std::size_t(standardColour())].name, hue());
    cusp_ = ChartCusp(printer_, hueRadians());
    preview_ = BuildColorChart(kPreviewWidth, kPreviewHeight, title, false, colour_, cusp_, hueRadians());
    chart_->setPixmap(QPixmap::fromImage(preview_));
    char cuspText[32];
    std::snprintf(cuspText, sizeof cuspText, "  Cusp C*=%.0f", cusp_);
    status_->setText(QString::fromStdString(title + cuspText));
}

void Tfcolchart::Print() {
    auto& ui = platform::ui();
    const std::string proposed =
        ProposedChartName(profile_, kStandardColours[std::size_t(standardColour())].name, hue());
    // Cancelling the prompt keeps the proposed name; only an emptied name stops.
    const std::string name = ui.inputBox("Specify Color Chart Name",
                                         "Please enter a unique name to identify this chart.\r\r"
                                         "Note: The name should be a valid DOS filename.",
                                         proposed)
                                 .value_or(proposed);
    if (name.empty()) return;
    cusp_ = ChartCusp(printer_, hueRadians());
    const QImage chart = BuildColorChart(kPrintChartWidth, kPrintChartHeight, name, true, colour_, cusp_, hueRadians());
    // Built before the questions with the same cusp and hue as the picture, so the saved list
    // matches the printed patches.
    const auto lines = SpotColourList(name, colour_, cusp_, hueRadians());
    if (ui.messageBox(platform::MessageKind::Confirmation, "Print this Color Chart?",
                      platform::Button::Yes | platform::Button::No) == platform::Button::Yes &&
        print_)
        print_(chart, kPrintChartPixelsPerInch);
    if (ui.messageBox(platform::MessageKind::Confirmation, "Save Colors as Spot Color List?",
                      platform::Button::Yes | platform::Button::No) != platform::Button::Yes)
        return;
    // Declared outside the try so that the handler can tell the failures apart: still empty means
    // the name was rejected and the reason is shown, otherwise the path that could not be written
    // is shown.
    std::filesystem::path file;
    try {
        file = SpotColourListPath(hostFolder_, name);
        SaveSpotColourList(file, lines);
    } catch (const std::exception& e) {
        ui.messageBox(platform::MessageKind::Error,
                      "Unable to Save File!\r\r" + (file.empty() ? std::string(e.what()) : file.string()),
                      platform::Button::Ok);
    }
}

}  // namespace nj4
