/*
 * Sizes the pixel store and paints it; every fill ends in fillRows, which keeps the rows inside
 * the picture.
 */
#include "rgb_picture.h"

#include <algorithm>

namespace nj4::status {

void RgbPicture::reset(int width, int height, Rgb fillColour) {
    // A negative size would become huge when converted to std::size_t.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(std::size_t(width_) * height_ * 3, 0);
    fill(fillColour);
}

void RgbPicture::fill(Rgb colour) { fillRows(0, height_, colour); }

void RgbPicture::fillRows(int firstRow, int endRow, Rgb colour) {
    // `endRow` is not painted.
    for (int y = std::max(firstRow, 0); y < std::min(endRow, height_); ++y)
        for (int x = 0; x < width_; ++x) set(x, y, colour);
}

}  // namespace nj4::status
