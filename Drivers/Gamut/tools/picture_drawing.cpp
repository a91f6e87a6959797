/*
 * Draws lines, frames, grids and polygons straight into the pixels of an RgbPicture, handing lines
 * and outlines to the status drawing code and filling polygons here by scan line.
 */
#include "Drivers/Gamut/tools/picture_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "Drivers/status/raster_draw.h"

namespace nj4 {

void DrawLine(status::RgbPicture& p, PixelPoint a, PixelPoint b, status::Rgb colour) {
    status::drawLine(p, a.x, a.y, b.x, b.y, colour);
}

void DrawFrame(status::RgbPicture& p, status::Rgb colour) {
    const int r = p.width() - 1, b = p.height() - 1;
    DrawLine(p, {0, 0}, {r, 0}, colour);
    DrawLine(p, {r, 0}, {r, b}, colour);
    DrawLine(p, {r, b}, {0, b}, colour);
    DrawLine(p, {0, b}, {0, 0}, colour);
}

void DrawGrid(status::RgbPicture& p, status::Rgb colour) {
    // Multiplying before dividing keeps each line within a pixel of its exact tenth: a width of
    // 400 gives x = 40, 80 ... 360. The picture's edges get no line.
    for (int i = 1; i < 10; ++i) {
        const int x = p.width() * i / 10, y = p.height() * i / 10;
        DrawLine(p, {x, 0}, {x, p.height() - 1}, colour);
        DrawLine(p, {0, y}, {p.width() - 1, y}, colour);
    }
}

void FillPolygon(status::RgbPicture& p, const std::vector<PixelPoint>& polygon, status::Rgb colour) {
    const std::size_t n = polygon.size();
    if (n < 3) return;
    std::vector<double> crossings;
    for (int y = 0; y < p.height(); ++y) {
        const double cy = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const PixelPoint a = polygon[i], b = polygon[(i + 1) % n];
            // Skips edges that don't cross this row's centre line, horizontal ones included, so
            // the division below never meets a zero height.
            if ((a.y <= cy) == (b.y <= cy)) continue;
            crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Crossings pair up as entry and exit: 2.6 and 5.0 fill pixels 3 and 4, whose centres 3.5
        // and 4.5 lie between.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = std::max(0, int(crossings[i] + 0.5)); x < p.width() && x + 0.5 < crossings[i + 1]; ++x)
                p.set(x, y, colour);
    }
}

void DrawPolygon(status::RgbPicture& p, const std::vector<PixelPoint>& polygon, status::Rgb colour) {
    status::outlinePolygon(p, polygon, colour);
}

}  // namespace nj4
