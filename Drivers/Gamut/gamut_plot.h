// The gamut plot: the printer gamut and the display gamut seen from above
// (ac to the right, bc up), each as the polygon of its widest point per hue
// column, filled with the colours they stand for.
#pragma once

#include <vector>

#include "Drivers/Gamut/colour_picture.h"
#include "Drivers/Gamut/gamut_transform.h"

namespace nj4 {

struct PlotPoint {
    int x = 0, y = 0;
};

// The chroma the plot's width and height span.
inline constexpr double kGamutPlotChromaSpan = 350;

// Per hue column the point with the largest ac^2 + bc^2, at
// x = round(w ac / 350) + w / 2, y = h / 2 - round(h bc / 350).
std::vector<PlotPoint> GamutPlotPolygon(const GamutGrid& grid, int w, int h);
// White ground with grey grid lines at every tenth; the printer polygon in
// red outlined black, the source polygon over it in blue outlined navy, the
// printer outline again; then red becomes the colour at L* 60 and blue that
// at L* 65 under each pixel, lightened to (2 v + 255) / 3.
ColourPicture GamutPlot(ColorState& colour, const GamutState& gamut, int w, int h);

}  // namespace nj4
