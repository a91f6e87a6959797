#include "raster_input.h"

#include <cups/raster.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "novajet4/setting_ranges.h"

namespace nj4::cups {

namespace {

// Raster pages the filter takes: up to four times the printer's highest
// resolution (scaled down to it), 8-bit CMYK at most per pixel, and a few
// bytes of padding a writer may leave at a row's end.
constexpr std::int32_t kMaxRasterDpi = 4 * kMaxResolution;
constexpr std::uint64_t kMaxRasterBytesPerPixel = 4;
constexpr std::uint64_t kRasterRowSlack = 64;

}  // namespace

// Sizes beyond what the printer can print are refused before anything is
// allocated for them: the page's pixels, its resolution and the paper
// around the image.
void checkPageLimits(const RasterPage& page) {
    auto refuse = [](const std::string& what) {
        throw std::invalid_argument("The raster page header is out of range: " + what);
    };
    if (page.width <= 0 || page.height <= 0 || page.width > kMaxPictureSide || page.height > kMaxPictureSide)
        refuse(std::to_string(page.width) + " x " + std::to_string(page.height) + " pixels (at most " +
               std::to_string(kMaxPictureSide) + " a side)");
    if (page.dpiX <= 0 || page.dpiY <= 0 || page.dpiX > kMaxRasterDpi || page.dpiY > kMaxRasterDpi)
        refuse(std::to_string(page.dpiX) + " x " + std::to_string(page.dpiY) + " dpi (1 to " +
               std::to_string(kMaxRasterDpi) + ")");
    const std::uint64_t rowBytes = std::uint64_t(page.width) * kMaxRasterBytesPerPixel + kRasterRowSlack;
    if (page.bytesPerLine > rowBytes)
        refuse(std::to_string(page.bytesPerLine) + " bytes per line for " + std::to_string(page.width) + " pixels");
    const double longestPoints = kLongestPageMm / kMmPerInch * 72;
    if (page.pageSize[0] > longestPoints || page.pageSize[1] > longestPoints)
        refuse("a page of " + std::to_string(page.pageSize[0]) + " x " + std::to_string(page.pageSize[1]) + " points");
}

RasterInput::RasterInput(int fd) : raster_(cupsRasterOpen(fd, CUPS_RASTER_READ)) {
    if (!raster_) throw std::runtime_error("Cannot read the raster stream: " + std::string(cupsRasterErrorString()));
}

RasterInput::~RasterInput() { cupsRasterClose(raster_); }

bool RasterInput::nextPage(RasterPage& page) {
    skipRest();
    cups_page_header2_t h;
    if (!cupsRasterReadHeader2(raster_, &h)) return false;
    page.width = std::int32_t(h.cupsWidth);
    page.height = std::int32_t(h.cupsHeight);
    page.dpiX = std::int32_t(h.HWResolution[0]);
    page.dpiY = std::int32_t(h.HWResolution[1]);
    page.widthPoints = h.cupsPageSize[0] > 0 ? h.cupsPageSize[0] : h.PageSize[0];
    page.lengthPoints = h.cupsPageSize[1] > 0 ? h.cupsPageSize[1] : h.PageSize[1];
    for (int i = 0; i < 2; ++i) page.pageSize[i] = h.PageSize[i];
    for (int i = 0; i < 4; ++i) page.imagingBox[i] = h.ImagingBoundingBox[i];
    page.bytesPerLine = h.cupsBytesPerLine;
    // The stream may hold any number where the header has an enumeration:
    // its bytes are taken as a number, not as a value of the enumeration.
    std::memcpy(&page.colorSpace, &h.cupsColorSpace, sizeof page.colorSpace);
    page.bitsPerColor = h.cupsBitsPerColor;
    std::memcpy(&page.colorOrder, &h.cupsColorOrder, sizeof page.colorOrder);
    // The name fills its field when it is 64 bytes long: no terminating zero.
    page.pageSizeName.assign(h.cupsPageSizeName, strnlen(h.cupsPageSizeName, sizeof h.cupsPageSizeName));
    bytesPerLine_ = h.cupsBytesPerLine;
    rowsLeft_ = h.cupsHeight;
    return true;
}

bool RasterInput::readRow(std::vector<std::uint8_t>& row) {
    if (rowsLeft_ == 0) return false;
    row.resize(bytesPerLine_);
    if (cupsRasterReadPixels(raster_, row.data(), bytesPerLine_) != bytesPerLine_) {
        rowsLeft_ = 0;
        return false;
    }
    --rowsLeft_;
    return true;
}

void RasterInput::skipRest() {
    std::vector<std::uint8_t> row;
    while (rowsLeft_ > 0 && readRow(row)) {}
}

}  // namespace nj4::cups
