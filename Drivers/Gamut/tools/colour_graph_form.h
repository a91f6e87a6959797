// TFCOLORGRAPH, "Color Specific Parameters": the per-hue parameters of a GMA
// record as a graph over the hue circle (the polar blend in red, the hue
// shift in black, a line in each anchor's colour at its hue), with a strip of
// the hues below. The pictures are drawn by plain functions so that tests
// read their pixels; the window only shows them. Escape closes it.
#pragma once

#include <QDialog>
#include <QImage>

#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/gma_settings.h"

class QLabel;

namespace nj4 {

inline constexpr int kColourGraphWidth = 360;
inline constexpr int kColourGraphHeight = 200;
inline constexpr int kColourGraphStripHeight = 20;
inline constexpr int kColourGraphGridRows = 20;

// The graph: white ground, a grey grid of 20 rows and a middle line; at each
// anchor's hue (x = hue * width / 360) a vertical line in its display colour,
// two pixels wide for `nearest`; the polar blend of the anchors as a red line
// and the hue shift as a black line (y = middle - height * value / 2), joined
// across 0/360; a circle on both lines at `nearest`.
QImage ColourGraphPicture(const GmaSettings& g, int nearest, int width, int height);
// Column x: JAB_To_RGB at hue 2 pi x / width, elevation 15 degrees, radius 100.
QImage ColourGraphHueStrip(ColorState& colour, int width, int height);
// Where the graph draws a parameter value.
int ColourGraphY(double value, int height);

class TFCOLORGRAPH : public QDialog {
    Q_OBJECT
public:
    explicit TFCOLORGRAPH(ColorState& colour, QWidget* parent = nullptr);
    // Repaints for the record and its anchor nearest the selected colour.
    void ShowGraph(const GmaSettings& g, int nearest);

    QLabel* imgGraph;
    QLabel* imgStrip;
};

}  // namespace nj4
