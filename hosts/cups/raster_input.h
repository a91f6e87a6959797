// Pages of a CUPS raster stream (libcups' raster reader).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "raster_rows.h"

typedef struct _cups_raster_s cups_raster_t;

namespace nj4::cups {

struct RasterPage {
    std::int32_t width = 0;   // pixels per row
    std::int32_t height = 0;  // rows
    std::int32_t dpiX = 0, dpiY = 0;
    double widthPoints = 0, lengthPoints = 0;  // the page size
    unsigned pageSize[2] = {0, 0};             // the same in whole points
    unsigned imagingBox[4] = {0, 0, 0, 0};     // the image's box on the page, points
    std::uint32_t bytesPerLine = 0;
    unsigned colorSpace = 0, bitsPerColor = 0, colorOrder = 0;
    static_assert(sizeof(unsigned) == 4, "the header's enumerations are 32-bit numbers");
    std::string pageSizeName;
};

// Throws std::invalid_argument naming what is out of range when a page's
// header claims more than the printer can print: more pixels a side than
// the longest page, a resolution beyond four times the printer's highest,
// rows longer than its pixels need, or a page longer than a roll.
void checkPageLimits(const RasterPage& page);

// Where a page's rows come from.
class RowSource {
public:
    virtual ~RowSource() = default;
    // The next row of the page into `row` (bytesPerLine bytes); false when
    // the page has no more rows.
    virtual bool readRow(std::vector<std::uint8_t>& row) = 0;
};

class RasterInput : public RowSource {
public:
    // Reads from `fd` (not closed here).
    explicit RasterInput(int fd);
    ~RasterInput();
    RasterInput(const RasterInput&) = delete;
    RasterInput& operator=(const RasterInput&) = delete;

    // The next page's header; false at the end of the stream.
    bool nextPage(RasterPage& page);
    // The next row of the current page into `row` (bytesPerLine bytes);
    // false when the stream ends early.
    bool readRow(std::vector<std::uint8_t>& row) override;
    // Skips what is left of the current page.
    void skipRest();

private:
    cups_raster_t* raster_ = nullptr;
    std::uint32_t bytesPerLine_ = 0;
    std::uint32_t rowsLeft_ = 0;
};

}  // namespace nj4::cups
