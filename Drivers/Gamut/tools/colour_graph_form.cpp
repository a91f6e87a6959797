/*
 * Draws a GMA record as a graph over the hue circle, above a strip of the hues themselves. Plain
 * functions build the images and the dialog puts them into labels. The strip depends only on the
 * ColorState and is made once in the constructor, while ShowGraph redraws the graph on each call.
 * Both map one full turn to the picture's width, so a hue has the same x in graph and strip when
 * their widths are equal.
 */
#include "Drivers/Gamut/tools/colour_graph_form.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "Drivers/Gamut/color_geometry.h"
#include "Drivers/Gamut/gamut_boundary.h"

namespace nj4 {

namespace {

constexpr double kStripElevation = 15 * kRadiansPerDegree;
constexpr double kStripRadius = 100;
constexpr int kCircleRadius = 3;
const QColor kGridGrey(192, 192, 192);

double anchorDegrees(const GmaHueAnchor& a) { return a.hue / kRadiansPerDegree; }

QColor anchorColour(const GmaHueAnchor& a) {
    // Unsigned, so that the shifts do not carry a sign bit down.
    const auto c = std::uint32_t(a.color);  // red in the low byte
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The anchors' values as points over the hue axis, continued by the last
// anchor one turn to the left and the first one turn to the right so that
// the line runs across 0 and 360.
std::vector<QPointF> parameterLine(const GmaSettings& g, int param, int width, int height) {
    std::vector<QPointF> points;
    const auto point = [&](const GmaHueAnchor& a, double turn) {
        return QPointF((anchorDegrees(a) + turn) * width / 360.0, ColourGraphY(a.params[param], height));
    };
    // This extra point moves the anchors up by one: anchor i is at index i + 1 of the line.
    points.push_back(point(g.anchors[kGmaAnchorCount - 1], -360));
    for (const GmaHueAnchor& a : g.anchors) points.push_back(point(a, 0));
    points.push_back(point(g.anchors[0], 360));
    return points;
}

}  // namespace

// At height 200 the value 1 is at y 0, 0 at 100 and -0.5 at 150.
int ColourGraphY(double value, int height) { return int(std::lround(height / 2.0 - height * value / 2)); }

QImage ColourGraphPicture(const GmaSettings& g, int nearest, int width, int height) {
    QImage graph(width, height, QImage::Format_RGB32);
    graph.fill(Qt::white);
    QPainter p(&graph);
    p.setPen(kGridGrey);
    for (int r = 1; r < kColourGraphGridRows; ++r) {
        // At height 200 the grid lines are 10 pixels apart, a step of 0.1 in the value.
        const int y = r * height / kColourGraphGridRows;
        p.drawLine(0, y, width - 1, y);
    }
    // Drawn after the grid, whose tenth line falls on the same y at height 200 and would otherwise
    // cover it in grey.
    p.setPen(Qt::black);
    p.drawLine(0, height / 2, width - 1, height / 2);
    for (int i = 0; i < kGmaAnchorCount; ++i) {
        const GmaHueAnchor& a = g.anchors[i];
        const int x = int(std::lround(anchorDegrees(a) * width / 360));
        // The anchor lines go in before the curves, which stay visible on top of them.
        p.fillRect(x, 0, i == nearest ? 2 : 1, height, anchorColour(a));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    // The hue shift comes second, so black covers red where the two lines meet.
    for (auto [param, colour] : {std::pair{kParamPolarBlend, QColor(Qt::red)}, {kParamHueShift, QColor(Qt::black)}}) {
        const std::vector<QPointF> line = parameterLine(g, param, width, height);
        p.setPen(colour);
        p.drawPolyline(line.data(), int(line.size()));
        // An index outside the anchors, such as -1, gives a graph without circles instead of
        // reading past the line.
        if (nearest >= 0 && nearest < kGmaAnchorCount) {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(line[std::size_t(nearest) + 1], kCircleRadius, kCircleRadius);
        }
    }
    return graph;
}

QImage ColourGraphHueStrip(ColorState& colour, int width, int height) {
    QImage strip(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x) {
        // At width 360 each column is one degree.
        const Jab jab = FromPolar({kTwoPi * x / width, kStripElevation, kStripRadius});
        const Rgb c = JAB_To_RGB(colour, jab);
        for (int y = 0; y < height; ++y) strip.setPixel(x, y, qRgb(c.r, c.g, c.b));
    }
    return strip;
}

TFCOLORGRAPH::TFCOLORGRAPH(ColorState& colour, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Color Specific Parameters"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(2);
    imgGraph = new QLabel(this);
    imgGraph->setFixedSize(kColourGraphWidth, kColourGraphHeight);
    imgStrip = new QLabel(this);
    imgStrip->setFixedSize(kColourGraphWidth, kColourGraphStripHeight);
    imgStrip->setPixmap(QPixmap::fromImage(ColourGraphHueStrip(colour, kColourGraphWidth, kColourGraphStripHeight)));
    box->addWidget(imgGraph);
    box->addWidget(imgStrip);
    // Taken after both labels are in the layout, since the size hint is computed from them.
    setFixedSize(sizeHint());
    // Shows the default record with anchor 0 marked until the owner passes its own.
    ShowGraph(DefaultGmaSettings(), 0);
}

void TFCOLORGRAPH::ShowGraph(const GmaSettings& g, int nearest) {
    imgGraph->setPixmap(QPixmap::fromImage(ColourGraphPicture(g, nearest, kColourGraphWidth, kColourGraphHeight)));
}

}  // namespace nj4
