/*
 * Paints the chart as four full-width bands stacked from top to bottom: a grey ramp, grey steps, a
 * hue field and colour patches. drawSampleChart allocates the picture and computes the band edges,
 * then each band function passes fill a colour function of position. Colours stay doubles in 0..1
 * until put converts them to bytes. hueFieldRows supplies the middle edges both to the drawing
 * code and to outside callers, so the two agree.
 */
#include "sample_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace nj4::samplechart {

namespace {

using Rgb = std::array<double, 3>;  // 0..1

struct Rect {
    int x0, y0, x1, y1;  // half-open
};

// Clamps first so the cast cannot wrap, then rounds: 0.5 gives 127.5, stored as 128.
std::uint8_t toByte(double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

void put(RgbPicture& p, int x, int y, const Rgb& c) {
    std::uint8_t* px = p.at(x, y);
    for (int i = 0; i < 3; ++i) px[i] = toByte(c[i]);
}

// Calls colourAt(u, v) with both running from 0 to 1 inclusive: in a 1500-wide band, x = 1499
// gives 1499 / 1499. The max avoids 0 / 0 when a side is one pixel.
template <typename Fn>
void fill(RgbPicture& p, const Rect& r, Fn colourAt) {
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            put(p, x, y,
                colourAt(double(x - r.x0) / std::max(1, r.x1 - r.x0 - 1),
                         double(y - r.y0) / std::max(1, r.y1 - r.y0 - 1)));
}

// Fully saturated hue h in [0, 1).
Rgb hue(double h) {
    const double k[3] = {5.0, 3.0, 1.0};
    Rgb c{};
    for (int i = 0; i < 3; ++i) {
        // For h = 0, t is 5, 3, 1 and the result is 1, 0, 0: red. h = 1 wraps to red too.
        double t = std::fmod(k[i] + h * 6.0, 6.0);
        c[i] = 1.0 - std::max(0.0, std::min({t, 4.0 - t, 1.0}));
    }
    return c;
}

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// Band split of the chart height, top to bottom.
constexpr double kRampShare = 0.14;
constexpr double kStepShare = 0.10;
constexpr double kHueShare = 0.46;

void drawGreyRamp(RgbPicture& p, const Rect& r) {
    fill(p, r, [](double u, double) { return Rgb{u, u, u}; });
}

void drawGreySteps(RgbPicture& p, const Rect& r) {
    constexpr int kSteps = 17;
    fill(p, r, [](double u, double) {
        // The cap keeps u = 1 in the last step: floor(16.998) / 16 is exactly white.
        double g = std::floor(std::min(u, 0.9999) * kSteps) / (kSteps - 1);
        return Rgb{g, g, g};
    });
}

// Hue across, from white at the top through the pure hue to black below.
void drawHueField(RgbPicture& p, const Rect& r) {
    fill(p, r, [](double u, double v) {
        Rgb h = hue(u);
        return v < 0.5 ? mix(Rgb{1, 1, 1}, h, v * 2.0) : mix(h, Rgb{0, 0, 0}, (v - 0.5) * 2.0);
    });
}

void drawPatches(RgbPicture& p, const Rect& r) {
    // Primaries, secondaries, and a range of skin tones from light to dark.
    static const std::array<Rgb, 16> patches = {{
        {1, 0, 0},
        {0, 1, 0},
        {0, 0, 1},
        {0, 1, 1},
        {1, 0, 1},
        {1, 1, 0},
        {0, 0, 0},
        {1, 1, 1},
        {0.98, 0.87, 0.80},
        {0.94, 0.78, 0.67},
        {0.88, 0.67, 0.55},
        {0.78, 0.57, 0.44},
        {0.67, 0.47, 0.35},
        {0.55, 0.38, 0.27},
        {0.42, 0.29, 0.21},
        {0.30, 0.20, 0.15},
    }};
    constexpr int kColumns = 8;
    constexpr int kRows = 2;
    const int w = r.x1 - r.x0;
    const int h = r.y1 - r.y0;
    for (int i = 0; i < int(patches.size()); ++i) {
        const int col = i % kColumns;
        const int row = i / kColumns;
        // Multiplying before dividing spreads the remainder and makes neighbours share edges: at
        // width 1500 the columns start at 0, 187, 375.
        Rect cell{r.x0 + col * w / kColumns, r.y0 + row * h / kRows, r.x0 + (col + 1) * w / kColumns,
                  r.y0 + (row + 1) * h / kRows};
        const int gap = std::max(1, (cell.x1 - cell.x0) / 20);
        fill(p, cell, [](double, double) { return Rgb{0.85, 0.85, 0.85}; });
        Rect inner{cell.x0 + gap, cell.y0 + gap, cell.x1 - gap, cell.y1 - gap};
        if (inner.x1 > inner.x0 && inner.y1 > inner.y0) fill(p, inner, [&](double, double) { return patches[i]; });
    }
}

}  // namespace

std::pair<int, int> hueFieldRows(int height) {
    // Each share is truncated separately, matching rampEnd in drawSampleChart. Height 1000 gives
    // rows 240 to 700.
    const int stepEnd = int(height * kRampShare) + int(height * kStepShare);
    return {stepEnd, stepEnd + int(height * kHueShare)};
}

RgbPicture drawSampleChart(int width, int height) {
    if (width < 64 || height < 64) throw std::invalid_argument("sample chart needs at least 64 x 64 pixels");
    RgbPicture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(std::size_t(width) * height * 3, 255);
    const int rampEnd = int(height * kRampShare);
    const auto [stepEnd, hueEnd] = hueFieldRows(height);
    drawGreyRamp(p, {0, 0, width, rampEnd});
    drawGreySteps(p, {0, rampEnd, width, stepEnd});
    drawHueField(p, {0, stepEnd, width, hueEnd});
    // The patches take the rows left over, absorbing what truncation dropped.
    drawPatches(p, {0, hueEnd, width, height});
    return p;
}

}  // namespace nj4::samplechart
