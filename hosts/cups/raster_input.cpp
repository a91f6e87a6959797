#include "raster_input.h"

#include <cups/raster.h>

#include <cstring>
#include <stdexcept>

namespace nj4::cups {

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
    page.colorSpace = unsigned(h.cupsColorSpace);
    page.bitsPerColor = h.cupsBitsPerColor;
    page.colorOrder = unsigned(h.cupsColorOrder);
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
    while (rowsLeft_ > 0 && readRow(row)) {
    }
}

}  // namespace nj4::cups
