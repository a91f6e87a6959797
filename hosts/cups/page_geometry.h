// Where a CUPS raster page goes on the NovaJet: the media it names and the
// output raster the driver prints for it.
#pragma once

#include <cstdint>

namespace nj4::cups {

// Printable widths of the 24, 36, 42, 50, 54 and 60 inch rolls, millimetres.
inline constexpr float kRollWidthsMm[6] = {588, 892, 1045, 1248, 1350, 1502};

struct PageMedia {
    bool roll = true;
    int rollWidthIndex = 2;
    float widthMm = 0;  // the page size in millimetres
    float lengthMm = 0;
};

// A page whose width is a roll width (to a millimetre) is printed on that
// roll; any other page is sheet media of the page's size.
PageMedia mediaForPage(double widthPoints, double lengthPoints);

// White paper around a page image that covers only part of its page (an
// image filter places a picture so): dots left and right, rows above and
// below, at the page's resolution.
struct PagePlacement {
    std::int32_t left = 0, right = 0, top = 0, bottom = 0;
};

// `imagingBox` is the image's box on the page in points from the lower-left
// corner (left, bottom, right, top), `pageSize` the page in points. An empty
// box means the image is the whole page.
PagePlacement placementOnPage(const unsigned (&imagingBox)[4], const unsigned (&pageSize)[2], std::int32_t dpiX,
                              std::int32_t dpiY);

struct OutputRaster {
    std::int32_t width = 0;   // dots per row
    std::int32_t height = 0;  // rows
};

// The source picture of `width` x `height` pixels at `sourceDpi` printed at
// the driver's resolution, as the driver's own bitmap loop sizes it (integer
// division). Throws std::invalid_argument when a resolution is not positive
// or the result is empty.
OutputRaster outputRaster(std::int32_t width, std::int32_t height, std::int32_t sourceDpiX, std::int32_t sourceDpiY,
                          std::int32_t xResolution, std::int32_t yResolution);

}  // namespace nj4::cups
