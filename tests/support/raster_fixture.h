// Small CUPS raster files for the filter's tests, written with libcups.
#pragma once

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace nj4::test {

struct RasterPageSpec {
    cups_cspace_t space = CUPS_CSPACE_RGB;
    unsigned channels = 3;
    unsigned width = 0, height = 0;
    unsigned dpi = 300;
    unsigned dpiY = 0;                 // the vertical resolution; 0: as `dpi`
    std::vector<std::uint8_t> pixels;  // chunky rows; fewer rows than `height` make a short page
    double widthPoints = 612, lengthPoints = 792;
    unsigned imagingBox[4] = {0, 0, 0, 0};  // left, bottom, right, top in points; zero: the whole page
    std::string pageSizeName;               // the PPD's page size choice, as the raster header carries it
};

// Returns false when libcups refused the header.
inline bool writeRasterFile(const std::string& path, const std::vector<RasterPageSpec>& pages) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    cups_raster_t* r = cupsRasterOpen(fd, CUPS_RASTER_WRITE);
    bool ok = r != nullptr;
    for (const RasterPageSpec& p : pages) {
        if (!ok) break;
        cups_page_header2_t h;
        std::memset(&h, 0, sizeof h);
        h.HWResolution[0] = p.dpi;
        h.HWResolution[1] = p.dpiY ? p.dpiY : p.dpi;
        h.PageSize[0] = unsigned(p.widthPoints);
        h.PageSize[1] = unsigned(p.lengthPoints);
        h.cupsPageSize[0] = float(p.widthPoints);
        h.cupsPageSize[1] = float(p.lengthPoints);
        for (int i = 0; i < 4; ++i) h.ImagingBoundingBox[i] = p.imagingBox[i];
        std::strncpy(h.cupsPageSizeName, p.pageSizeName.c_str(), sizeof h.cupsPageSizeName - 1);
        h.cupsWidth = p.width;
        h.cupsHeight = p.height;
        h.cupsBitsPerColor = 8;
        h.cupsBitsPerPixel = 8 * p.channels;
        h.cupsBytesPerLine = p.width * p.channels;
        h.cupsColorOrder = CUPS_ORDER_CHUNKED;
        h.cupsColorSpace = p.space;
        h.cupsNumColors = p.channels;
        ok = cupsRasterWriteHeader2(r, &h) && cupsRasterWritePixels(r, const_cast<unsigned char*>(p.pixels.data()),
                                                                    unsigned(p.pixels.size())) == p.pixels.size();
    }
    if (r) cupsRasterClose(r);
    ::close(fd);
    return ok;
}

}  // namespace nj4::test
