#include "Drivers/calibration/ramp_chart.h"

#include <functional>

#include "Drivers/calibration/chart_geometry.h"
#include "Drivers/calibration/chart_text.h"

namespace nj4::calibration {

namespace {

constexpr std::int32_t kSeparatorAbove = 200;  // lighter patches get a black separator

using BandInk = std::function<InkPixel(std::uint8_t amount)>;

// The band's ink for amount a, by band index.
BandInk inkOfBand(int band) {
    switch (band) {
    case 0: return [](std::uint8_t a) { return InkPixel{a, 0, 0, 1}; };
    case 1: return [](std::uint8_t a) { return InkPixel{a, 0, 0, 0}; };
    case 2: return [](std::uint8_t a) { return InkPixel{0, a, 0, 0}; };
    case 3: return [](std::uint8_t a) { return InkPixel{0, 0, a, 0}; };
    case 4: return [](std::uint8_t a) { return InkPixel{0, a, 0, 50}; };  // code 50: C, O, G
    case 5: return [](std::uint8_t a) { return InkPixel{0, 0, a, 50}; };
    default: return [](std::uint8_t) { return kNoInk; };
    }
}

// Strip `half` (0 or 1) of a band: 16 patches of s + 1 rows from row `top`,
// each followed by its u + 1 separator columns.
void drawStrip(InkPicture& p, const ChartUnit& g, std::int32_t top, int half, const BandInk& ink) {
    const std::int32_t s = g.patch(), rows = s + 1;
    for (int j = 0; j < kRampStripPatches; ++j) {
        const std::int32_t v = rampValue(j + kRampStripPatches * half);
        const std::int32_t x = g.patchX(j);
        p.fillRect(x + s, top, g.u + 1, rows, v > kSeparatorAbove ? kFullBlack : kNoInk);
        p.fillRect(x, top, s, rows, ink(std::uint8_t(255 - v)));
    }
}

// Both strips of a band from row `top`; returns the first row below them.
std::int32_t drawBand(InkPicture& p, const ChartUnit& g, std::int32_t top, const BandInk& ink) {
    const std::int32_t rows = g.patch() + 1;
    drawStrip(p, g, top, 0, ink);
    drawStrip(p, g, top + rows + g.u, 1, ink);
    return top + 2 * rows + g.u;
}

std::int32_t rampWidth(const ChartUnit& g) { return g.u * 118 + 1; }

}  // namespace

std::int32_t rampValue(int j) { return roundHalfEven(j * 255.0 / 32.0); }

InkPicture BuildRampChart(const std::vector<std::string>& header, std::int32_t unit, int bands) {
    const ChartUnit g(unit);
    const std::int32_t s = g.patch();
    InkPicture p(rampWidth(g), g.u * 160);
    std::int32_t r = drawHeaderText(p, header, s);
    for (int b = 0; b < bands; ++b) {
        r += (b == 0 || bands > 4) ? s / 2 : s;
        if (p.height() - r < 3 * s) break;
        r = drawBand(p, g, r, inkOfBand(b));
    }
    return p;
}

InkPicture BuildSingleRamp(std::int32_t unit) {
    const ChartUnit g(unit);
    InkPicture p(rampWidth(g), g.u * 19);
    drawBand(p, g, 0, inkOfBand(0));
    return p;
}

}  // namespace nj4::calibration
