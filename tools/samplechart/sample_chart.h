// The bundled sample picture: a test chart drawn by the project itself, so
// the demo needs no picture from elsewhere. It holds what shows a colour
// pipeline's faults at a glance: neutral ramps (casts, banding), saturated
// hues (gamut mapping), hue-by-lightness gradients (smoothness), and skin
// tones (the colours people judge first).
#pragma once

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace nj4::samplechart {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // R, G, B per pixel, rows top-down

    std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * width + x) * 3]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * 3]; }
};

// The rows [first, second) of the hue field (white through every hue to
// black, the fully saturated hues across its middle row) at that height.
std::pair<int, int> hueFieldRows(int height);

// Draws the chart at width x height (both at least 64).
RgbPicture drawSampleChart(int width, int height);

// Writes an 8-bit RGB PNG; throws std::runtime_error naming the file.
void writePng(const RgbPicture& picture, const std::filesystem::path& file);

}  // namespace nj4::samplechart
