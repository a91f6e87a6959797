/*
 * Checks that a raster page has a pixel layout the driver can take, then turns its rows into four
 * byte planes. rasterFormat picks the layout and fill converts by it, writing only the window of
 * pixels the constructor was given. The margins around that window keep the white laid down when
 * the planes were made, so successive rows can reuse one RowPlanes.
 */
#include "raster_rows.h"

#include <cups/raster.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace nj4::cups {

namespace {

constexpr unsigned kSupportedBits = 8;
constexpr std::uint8_t kFourthByte = 0;  // what a 24-to-32-bit bitmap copy leaves there
constexpr std::uint8_t kWhite = 255;

// (255 - ink) * (255 - black) / 255, rounded: the paper left by one ink and black.
inline std::uint8_t paperLeft(unsigned ink, unsigned black) {
    // Rounded to nearest by adding half the divisor: ink 100 and black 50 give 155 * 205 = 31775,
    // and (31775 + 127) / 255 = 125, where plain division would give 124.
    unsigned v = (255u - ink) * (255u - black);
    return std::uint8_t((v + 127u) / 255u);
}

}  // namespace

RasterFormat rasterFormat(unsigned colorSpace, unsigned bitsPerColor, unsigned colorOrder) {
    // Always throws; the return type only lets each check below end in a single return statement.
    auto refuse = [&](const std::string& what) -> RasterFormat {
        throw std::invalid_argument("Unsupported raster page: " + what + " (colour space " +
                                    std::to_string(colorSpace) + ", " + std::to_string(bitsPerColor) + " bits, order " +
                                    std::to_string(colorOrder) + "); the driver prints 8-bit chunky RGB, CMYK or grey");
    };
    if (bitsPerColor != kSupportedBits) return refuse("bit depth");
    if (colorOrder != CUPS_ORDER_CHUNKED) return refuse("colour order");
    switch (colorSpace) {
    case CUPS_CSPACE_RGB:
    case CUPS_CSPACE_SRGB:
    case CUPS_CSPACE_ADOBERGB: return {PixelLayout::Rgb, 3};
    case CUPS_CSPACE_CMYK: return {PixelLayout::Cmyk, 4};
    case CUPS_CSPACE_W:
    case CUPS_CSPACE_SW: return {PixelLayout::White, 1};
    case CUPS_CSPACE_K: return {PixelLayout::Black, 1};
    default: return refuse("colour space");
    }
}

// A negative count means all pixels from left to the right edge: width 100 and left 10 give 90.
// left + count must not exceed width, because fill writes without a bounds check.
RowPlanes::RowPlanes(std::int32_t width, std::int32_t left, std::int32_t count)
    : width_(width), left_(left), count_(count < 0 ? width - left : count),
      bytes_(std::size_t(width) * 4, kFourthByte) {
    fillWhite();
}

// The three colour planes lie first and back to back, so one run of width * 3 bytes whitens them
// and the fourth plane keeps its 0.
void RowPlanes::fillWhite() { std::fill(bytes_.begin(), bytes_.begin() + std::ptrdiff_t(width_) * 3, kWhite); }

void RowPlanes::fill(const RasterFormat& format, const std::uint8_t* p) {
    std::uint8_t* b = plane(kBluePlane) + left_;
    std::uint8_t* g = plane(kGreenPlane) + left_;
    std::uint8_t* r = plane(kRedPlane) + left_;
    const std::int32_t n = count_;
    switch (format.layout) {
    case PixelLayout::Rgb:
        for (std::int32_t x = 0; x < n; ++x, p += 3) {
            r[x] = p[0];
            g[x] = p[1];
            b[x] = p[2];
        }
        break;
    case PixelLayout::Cmyk:
        for (std::int32_t x = 0; x < n; ++x, p += 4) {
            r[x] = paperLeft(p[0], p[3]);
            g[x] = paperLeft(p[1], p[3]);
            b[x] = paperLeft(p[2], p[3]);
        }
        break;
    case PixelLayout::White:
        for (std::int32_t x = 0; x < n; ++x) r[x] = g[x] = b[x] = p[x];
        break;
    case PixelLayout::Black:
        // Black counts ink, not light, so it is inverted: 0 becomes 255, bare paper.
        for (std::int32_t x = 0; x < n; ++x) r[x] = g[x] = b[x] = std::uint8_t(255 - p[x]);
        break;
    }
}

}  // namespace nj4::cups
