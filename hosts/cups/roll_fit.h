// Roll media that is cut after the content: a page on one of the PPD's roll
// choices ("Roll36in" and so on) is as wide as the roll and as long as what
// it prints, from the first row with ink to the last; the white paper the
// rendering put above and below is not fed. An A4 page on a 36 inch roll uses
// about 297 mm of roll, not the choice's nominal length.
//
// The driver's job needs the page length before its first row, so such a
// page is read to its end first, into an unnamed temporary file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "raster_input.h"

namespace nj4::cups {

// True for a page of a roll choice of the PPD: its page size name starts
// with "Roll" (custom sizes, "Custom.WxH", keep the length they ask for).
bool cutsAfterContent(const RasterPage& page);

class TrimmedPage : public RowSource {
public:
    // Reads the rest of `input`'s current page (`page`) into a temporary file
    // in $TMPDIR. Throws std::runtime_error when that file cannot be written
    // and std::invalid_argument when the page ends early.
    TrimmedPage(RasterInput& input, const RasterPage& page);
    ~TrimmedPage() override;
    TrimmedPage(const TrimmedPage&) = delete;
    TrimmedPage& operator=(const TrimmedPage&) = delete;

    // The page from its first row with ink to its last (one white row when
    // it has none), its length and imaging box cut to match.
    const RasterPage& page() const { return trimmed_; }
    std::int32_t firstRow() const { return first_; }
    bool readRow(std::vector<std::uint8_t>& row) override;

private:
    RasterPage trimmed_;
    std::FILE* spool_ = nullptr;
    std::int32_t first_ = 0;
    std::int32_t rowsLeft_ = 0;
};

}  // namespace nj4::cups
