// The composite preview: a row of the preview planes drawn as one colour
// picture from the cyan, magenta, yellow and black planes.
#pragma once

#include <cstdint>

#include "rgb_picture.h"
#include "status_inputs.h"

namespace nj4::status {

// Background of a fresh or cleared preview picture.
inline constexpr Rgb kPreviewBackground{240, 240, 240};

// a x b / d rounded to the nearest, halves away from zero (non-negative a, b).
constexpr int mulDivRound(int a, int b, int d) { return (2 * a * b + d) / (2 * d); }

// One composite pixel from plane values c, m, y, k (255 = no ink).
constexpr Rgb compositePixel(int c, int m, int y, int k) {
    const int K = 255 - k;
    auto channel = [K](int v) { return std::uint8_t(v + mulDivRound(255 - v, K, 255) - K); };
    return {channel(c), channel(m), channel(y)};
}

// Draws preview row `row` into `picture`; false (nothing drawn) when the
// picture is empty, the row lies outside it or a colour plane is missing.
bool drawCompositeRow(const PreviewView& preview, int row, RgbPicture& picture);

}  // namespace nj4::status
