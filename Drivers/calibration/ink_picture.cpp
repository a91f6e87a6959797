/*
 * Holds the pixel work behind the chart pictures: copying them to and from nj4_bitmap handles, and
 * reading, setting and filling ink pixels. The bytes keep the order a0, a1, a2, code in both
 * directions, so copies are plain row copies.
 */
#include "Drivers/calibration/ink_picture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace nj4::calibration {

template <int BytesPerPixel>
BitmapHandle PixelPicture<BytesPerPixel>::toBitmap() const {
    BitmapHandle b(nj4_bitmap_create(width_, height_, BytesPerPixel * 8));
    if (!b)
        throw std::runtime_error("no memory for a chart of " + std::to_string(width_) + " x " +
                                 std::to_string(height_) + " pixels");
    // Copied row by row through the bitmap's own row addresses, so its rows may be spaced
    // differently from the packed ones here.
    for (std::int32_t y = 0; y < height_; ++y)
        std::memcpy(nj4_bitmap_row(b.get(), y), pixel(0, y), std::size_t(width_) * BytesPerPixel);
    return b;
}

// The body of toBitmap is visible only in this source, so each pixel size used elsewhere must be
// instantiated here.
template class PixelPicture<3>;
template class PixelPicture<4>;

// The base class zeroes the bytes, which would mean code 0; the fill gives each pixel its intended
// code, by default black with amount 0.
InkPicture::InkPicture(std::int32_t width, std::int32_t height, InkPixel fill) : PixelPicture<4>(width, height) {
    fillRect(0, 0, width, height, fill);
}

// No bounds check here or in set: x and y must lie inside the picture.
InkPixel InkPicture::at(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* p = pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void InkPicture::set(std::int32_t x, std::int32_t y, InkPixel v) {
    std::uint8_t* p = pixel(x, y);
    p[0] = v.a0;
    p[1] = v.a1;
    p[2] = v.a2;
    p[3] = v.code;
}

// x = -2 with w = 5 fills columns 0 to 2; a rectangle wholly outside or without size fills
// nothing.
void InkPicture::fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, InkPixel p) {
    const std::int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const std::int32_t x1 = std::min(x + w, width()), y1 = std::min(y + h, height());
    for (std::int32_t yy = y0; yy < y1; ++yy)
        for (std::int32_t xx = x0; xx < x1; ++xx) set(xx, yy, p);
}

InkPicture InkPicture::fromBitmap(const nj4_bitmap* bitmap) {
    if (!bitmap || nj4_bitmap_bits_per_pixel(bitmap) != 32)
        throw std::runtime_error("an ink picture needs a bitmap of 32 bits per pixel");
    InkPicture p(nj4_bitmap_width(bitmap), nj4_bitmap_height(bitmap));
    for (std::int32_t y = 0; y < p.height(); ++y)
        std::memcpy(p.pixel(0, y), nj4_bitmap_row_const(bitmap, y), std::size_t(p.width()) * 4);
    return p;
}

}  // namespace nj4::calibration
