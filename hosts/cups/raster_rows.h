// CUPS raster rows handed to the driver the way a host hands a bitmap: four
// byte planes per row holding the pixel bytes of a Windows-style 32-bit
// bitmap (blue, green, red, fourth byte). Grey and CMYK pages are turned into
// RGB first, as a host application would draw them into such a bitmap.
#pragma once

#include <cstdint>
#include <vector>

namespace nj4::cups {

enum class PixelLayout { Rgb, Cmyk, White, Black };

struct RasterFormat {
    PixelLayout layout = PixelLayout::Rgb;
    int bytesPerPixel = 3;
};

// The format of a page header's colour space, bit depth and colour order
// (the cups_cspace_t and cups_order_t numbers). Only 8-bit chunky RGB, CMYK
// and grey pages are printed; anything else throws std::invalid_argument
// with a message naming what the page asked for.
RasterFormat rasterFormat(unsigned colorSpace, unsigned bitsPerColor, unsigned colorOrder);

// Four planes of `width` bytes, filled row by row: the raster row's
// `count` pixels from pixel `left`, white paper around them.
class RowPlanes {
public:
    explicit RowPlanes(std::int32_t width, std::int32_t left = 0, std::int32_t count = -1);
    std::int32_t width() const { return width_; }
    std::uint8_t* plane(int i) { return bytes_.data() + std::size_t(i) * std::size_t(width_); }
    const std::uint8_t* plane(int i) const { return bytes_.data() + std::size_t(i) * std::size_t(width_); }
    // Converts one raster row of `count` pixels.
    void fill(const RasterFormat& format, const std::uint8_t* pixels);
    // A row of white paper.
    void fillWhite();

private:
    std::int32_t width_;
    std::int32_t left_;
    std::int32_t count_;
    std::vector<std::uint8_t> bytes_;
};

// Plane order of the driver's rows: bitmap bytes 0 to 3.
enum PlaneIndex { kBluePlane = 0, kGreenPlane = 1, kRedPlane = 2, kFourthPlane = 3 };

}  // namespace nj4::cups
