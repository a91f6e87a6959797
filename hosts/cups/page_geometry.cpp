/*
 * Turns a raster page's size, image box and resolution into driver terms: points become
 * millimetres to pick roll or sheet media, the box becomes margins in dots, and source pixels are
 * rescaled to the driver's resolution. The calculations share no state and depend on no call
 * order.
 */
#include "page_geometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace nj4::cups {

namespace {
constexpr std::int64_t kPointsPerInch = 72;
constexpr double kMmPerPoint = 25.4 / kPointsPerInch;
constexpr double kRollMatchMm = 1.0;
}  // namespace

PageMedia mediaForPage(double widthPoints, double lengthPoints) {
    PageMedia media;
    media.widthMm = float(widthPoints * kMmPerPoint);
    media.lengthMm = float(lengthPoints * kMmPerPoint);
    media.roll = false;
    for (int i = 0; i < 6; ++i) {
        // 2528 points are about 891.8 mm, within 1 mm of 892, so index 1 is taken. The widths lie
        // too far apart for two to match.
        if (std::fabs(media.widthMm - kRollWidthsMm[i]) <= kRollMatchMm) {
            media.roll = true;
            media.rollWidthIndex = i;
        }
    }
    return media;
}

PagePlacement placementOnPage(const unsigned (&box)[4], const unsigned (&pageSize)[2], std::int32_t dpiX,
                              std::int32_t dpiY) {
    if (box[2] <= box[0] || box[3] <= box[1]) return {};
    auto dots = [](std::int64_t points, std::int32_t dpi) {
        // A box reaching past the page edge gives a negative distance, which counts as no margin.
        // 36 points at 300 dpi give 150 dots.
        return std::int32_t(std::max<std::int64_t>(0, points) * dpi / kPointsPerInch);
    };
    // Widened before subtracting, because unsigned values would wrap when the box exceeds the
    // page. Points count upwards, so the top margin is measured from the page height.
    return {dots(box[0], dpiX), dots(std::int64_t(pageSize[0]) - box[2], dpiX),
            dots(std::int64_t(pageSize[1]) - box[3], dpiY), dots(box[1], dpiY)};
}

OutputRaster outputRaster(std::int32_t width, std::int32_t height, std::int32_t sourceDpiX, std::int32_t sourceDpiY,
                          std::int32_t xResolution, std::int32_t yResolution) {
    if (sourceDpiX <= 0 || sourceDpiY <= 0 || xResolution <= 0 || yResolution <= 0)
        throw std::invalid_argument("The page or the driver has no resolution (" + std::to_string(sourceDpiX) + "x" +
                                    std::to_string(sourceDpiY) + " dpi page, " + std::to_string(xResolution) + "x" +
                                    std::to_string(yResolution) + " dpi driver)");
    OutputRaster out;
    // Multiplied in 64 bits before dividing: 3001 pixels from 600 to 300 dpi give 1500, while a
    // single pixel gives 0 and is refused below.
    out.width = std::int32_t(std::int64_t(width) * xResolution / sourceDpiX);
    out.height = std::int32_t(std::int64_t(height) * yResolution / sourceDpiY);
    if (out.width <= 0 || out.height <= 0)
        throw std::invalid_argument("The page is empty at " + std::to_string(xResolution) + "x" +
                                    std::to_string(yResolution) + " dpi");
    return out;
}

}  // namespace nj4::cups
