// CUPS raster streams as the filter reads them: every page's header checked
// against the printer's limits, then its rows turned into the bitmap planes
// the driver takes, scaled to the driver's resolution as the filter sizes it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "hosts/cups/page_geometry.h"
#include "hosts/cups/raster_input.h"
#include "hosts/cups/raster_rows.h"
#include "novajet4/setting_ranges.h"

namespace {

constexpr int kMostPages = 4;
// Bytes of rows read per page: a compressed page of the largest size takes
// minutes to read whole, and its rows all go through the same code.
constexpr std::uint64_t kMostRowBytes = 4u << 20;
constexpr std::int32_t kDriverDpi = 300;

// False when the page was refused or not read to its end: the filter ends
// the job there, and so does the target (skipping the rest of a huge page
// would read it all).
bool ReadPage(nj4::cups::RasterInput& in, const nj4::cups::RasterPage& page) {
    const auto format = nj4::cups::rasterFormat(page.colorSpace, page.bitsPerColor, page.colorOrder);
    if (page.bytesPerLine < std::uint64_t(page.width) * std::uint64_t(format.bytesPerPixel))
        throw std::invalid_argument("inconsistent");
    nj4::cups::checkPageLimits(page);
    const auto placement = nj4::cups::placementOnPage(page.imagingBox, page.pageSize, page.dpiX, page.dpiY);
    const auto out = nj4::cups::outputRaster(placement.left + page.width + placement.right,
                                             placement.top + page.height + placement.bottom, page.dpiX, page.dpiY,
                                             kDriverDpi, kDriverDpi);
    if (out.width > nj4::kMaxPageWidthDots || out.height > nj4::kMaxPageLengthDots) return false;
    nj4::cups::RowPlanes planes(placement.left + page.width + placement.right, placement.left, page.width);
    std::vector<std::uint8_t> row;
    std::int32_t rows = 0;
    for (std::uint64_t read = 0; read < kMostRowBytes && in.readRow(row); read += row.size() + 1, ++rows)
        planes.fill(format, row.data());
    nj4::fuzz::Use(planes.plane(0)[0]);
    return rows == page.height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = nj4::fuzz::InputFile(data, size, "fuzz.ras");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    try {
        nj4::cups::RasterInput in(fd);
        nj4::cups::RasterPage page;
        for (int n = 0; n < kMostPages && in.nextPage(page) && ReadPage(in, page); ++n) {}
    } catch (const std::exception&) {
        // a stream or a page the filter refuses (std::invalid_argument)
    }
    ::close(fd);
    return 0;
}
