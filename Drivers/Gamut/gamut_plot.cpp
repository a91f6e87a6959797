/*
 * Draws two gamuts as seen along the J axis, the source over the printer, on a white picture with
 * grid lines. Each grid is reduced to a polygon of its widest point per hue sector. The polygons
 * are first filled with flat marker colours; a last pass finds those exact colours and replaces
 * each such pixel by a lightened colour computed from its position. Outlines and grid lines differ
 * from the markers and so survive that pass.
 */
#include "Drivers/Gamut/gamut_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nj4 {
namespace {

struct Colour3 {
    std::uint8_t r, g, b;
    bool operator==(const Colour3&) const = default;
};

constexpr Colour3 kGrid{160, 160, 160};
constexpr Colour3 kBlack{0, 0, 0};
// kRed and kBlue double as markers for the repainting pass in GamutPlot, so no outline or grid
// line may use either of them.
constexpr Colour3 kRed{255, 0, 0};
constexpr Colour3 kBlue{0, 0, 255};
constexpr Colour3 kNavy{0, 0, 128};
constexpr int kGridDivisions = 10;
constexpr double kPrinterFillL = 60;
constexpr double kSourceFillL = 65;

void put(ColourPicture& p, int x, int y, Colour3 c) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    std::uint8_t* q = p.at(x, y);
    q[0] = c.r;
    q[1] = c.g;
    q[2] = c.b;
}

Colour3 get(const ColourPicture& p, int x, int y) {
    const std::uint8_t* q = p.at(x, y);
    return {q[0], q[1], q[2]};
}

void line(ColourPicture& p, PlotPoint a, PlotPoint b, Colour3 c) {
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        put(p, a.x, a.y, c);
        if (a.x == b.x && a.y == b.y) return;
        // Both tests use the error from before this step, so x and y can advance together. From
        // (0,0) to (4,2) the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, a.x += sx;
        if (e2 <= dx) err += dx, a.y += sy;
    }
}

void outline(ColourPicture& p, const std::vector<PlotPoint>& poly, Colour3 c) {
    for (std::size_t i = 0; i < poly.size(); ++i) line(p, poly[i], poly[(i + 1) % poly.size()], c);
}

// Even-odd fill of the pixels whose centres lie inside.
void fill(ColourPicture& p, const std::vector<PlotPoint>& poly, Colour3 c) {
    std::vector<double> xs;
    for (int y = 0; y < p.height; ++y) {
        const double cy = y + 0.5;
        xs.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const PlotPoint a = poly[i], b = poly[(i + 1) % poly.size()];
            // Only edges whose ends lie on different sides of the row centre count. This drops
            // horizontal edges, so the division below never has a zero divisor.
            if ((a.y <= cy) == (b.y <= cy)) continue;
            xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings are taken in pairs, entry then exit. Crossings at 2.0 and 5.0 paint
        // pixels 2, 3 and 4, whose centres are 2.5 to 4.5.
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = std::max(0, int(std::ceil(xs[i] - 0.5))); x < p.width && x + 0.5 < xs[i + 1]; ++x)
                put(p, x, y, c);
    }
}

Colour3 lightened(const Rgb& c) {
    // Two parts colour to one part white: 0 becomes 85, 100 becomes 151 and 255 stays 255.
    auto l = [](int v) { return std::uint8_t((2 * std::clamp(v, 0, 255) + 255) / 3); };
    return {l(c.r), l(c.g), l(c.b)};
}

}  // namespace

std::vector<PlotPoint> GamutPlotPolygon(const GamutGrid& grid, int w, int h) {
    std::vector<PlotPoint> poly;
    for (int hue = 0; hue < kGamutSteps; ++hue) {
        const GamutSegment* widest = &grid.at(hue, 0);
        for (int e = 1; e < kGamutSteps; ++e) {
            const GamutSegment& s = grid.at(hue, e);
            if (double(s.ac) * s.ac + double(s.bc) * s.bc >
                double(widest->ac) * widest->ac + double(widest->bc) * widest->bc)
                widest = &s;
        }
        // The chroma span covers the full picture, with the grey axis in the middle; bc is
        // subtracted because y grows downwards. At w = 200 a quarter of the span lands at x = 150.
        poly.push_back({int(std::nearbyint(w * widest->ac / kGamutPlotChromaSpan)) + w / 2,
                        h / 2 - int(std::nearbyint(h * widest->bc / kGamutPlotChromaSpan))});
    }
    return poly;
}

ColourPicture GamutPlot(ColorState& colour, const GamutState& gamut, int w, int h) {
    ColourPicture p(std::max(w, 0), std::max(h, 0));
    // Leaving here keeps a zero width or height out of the divisions in the repainting pass.
    if (p.empty()) return p;
    std::fill(p.pixels.begin(), p.pixels.end(), std::uint8_t(255));
    for (int i = 0; i < kGridDivisions; ++i) {
        line(p, {w * i / kGridDivisions, 0}, {w * i / kGridDivisions, h - 1}, kGrid);
        line(p, {0, h * i / kGridDivisions}, {w - 1, h * i / kGridDivisions}, kGrid);
    }
    const auto printer = GamutPlotPolygon(gamut.printer, w, h);
    const auto source = GamutPlotPolygon(gamut.source, w, h);
    fill(p, printer, kRed);
    outline(p, printer, kBlack);
    fill(p, source, kBlue);
    outline(p, source, kNavy);
    // The source fill covers part of the printer outline, so that outline is drawn again on top.
    outline(p, printer, kBlack);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Colour3 c = get(p, x, y);
            if (c != kRed && c != kBlue) continue;
            // Inverts the mapping of GamutPlotPolygon, so a pixel gets the colour of the place it
            // stands for, at one fixed lightness per gamut.
            const Lab lab{c == kRed ? kPrinterFillL : kSourceFillL, (x - w / 2) * kGamutPlotChromaSpan / w,
                          (h / 2 - y) * kGamutPlotChromaSpan / h};
            put(p, x, y, lightened(LAB_To_RGB(colour, lab)));
        }
    return p;
}

}  // namespace nj4
