/*
 * Combines the four plane values of each pixel in one preview row and writes the result to the
 * same row of the picture. All checks come before the first write.
 */
#include "composite_preview.h"

#include <algorithm>

namespace nj4::status {

namespace {
constexpr int kBlack = 0, kCyan = 1, kMagenta = 2, kYellow = 3;
}

bool drawCompositeRow(const PreviewView& preview, int row, RgbPicture& picture) {
    if (picture.empty() || row < 0 || row >= picture.height() || row >= preview.height) return false;
    const std::uint8_t* c = preview.plane(kCyan);
    const std::uint8_t* m = preview.plane(kMagenta);
    const std::uint8_t* y = preview.plane(kYellow);
    const std::uint8_t* k = preview.plane(kBlack);
    if (!c || !m || !y || !k) return false;
    // The narrower width limits the loop, while `base` steps by full preview rows.
    const int width = std::min(picture.width(), preview.width);
    const std::size_t base = std::size_t(row) * preview.width;
    for (int x = 0; x < width; ++x) {
        const std::size_t i = base + x;
        // With c = 100 and k = 155, K is 100 and the red byte is 100 + 61 - 100 = 61.
        picture.set(x, row, compositePixel(c[i], m[i], y[i], k[i]));
    }
    return true;
}

}  // namespace nj4::status
