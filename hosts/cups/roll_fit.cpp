/*
 * Cuts a page down to the rows from its first inked one to its last. The TrimmedPage constructor
 * drains the page from the input, spools raw rows to a temporary file and rewrites the page's
 * height, length and box; readRow then replays the spooled rows. The input therefore stands at the
 * end of the page before the first trimmed row is handed out.
 */
#include "roll_fit.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "raster_rows.h"

namespace nj4::cups {

namespace {

constexpr std::string_view kRollChoicePrefix = "Roll";
constexpr std::uint8_t kWhite = 255;

// An unnamed file in $TMPDIR (CUPS points it at its own temporary folder).
std::FILE* unnamedTemporary() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/rastertonovajet4-XXXXXX";
    // mkstemp writes the chosen name into pattern. Once unlinked, the file lives only as long as
    // its descriptor, so nothing is left behind even when the process dies.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("Cannot make a temporary file in " + pattern + ": " + std::strerror(errno));
    ::unlink(pattern.c_str());
    std::FILE* f = ::fdopen(fd, "w+b");
    if (!f) ::close(fd);
    return f;
}

// The fourth plane is left out: it holds 0 throughout, which would count as ink on every row.
bool hasInk(const RowPlanes& planes) {
    for (int p : {kBluePlane, kGreenPlane, kRedPlane}) {
        const std::uint8_t* bytes = planes.plane(p);
        if (std::any_of(bytes, bytes + planes.width(), [](std::uint8_t b) { return b != kWhite; })) return true;
    }
    return false;
}

}  // namespace

bool cutsAfterContent(const RasterPage& page) {
    return std::string_view(page.pageSizeName).substr(0, kRollChoicePrefix.size()) == kRollChoicePrefix;
}

TrimmedPage::TrimmedPage(RasterInput& input, const RasterPage& page) : trimmed_(page), spool_(unnamedTemporary()) {
    if (!spool_) throw std::runtime_error("Cannot open a temporary file: " + std::string(std::strerror(errno)));
    const RasterFormat format = rasterFormat(page.colorSpace, page.bitsPerColor, page.colorOrder);
    RowPlanes planes(page.width);
    std::vector<std::uint8_t> row;
    std::int32_t first = -1, last = -1;
    for (std::int32_t y = 0; y < page.height; ++y) {
        if (!input.readRow(row))
            throw std::invalid_argument("The raster page ended after " + std::to_string(y) + " rows");
        planes.fill(format, row.data());
        if (hasInk(planes)) {
            if (first < 0) first = y;
            last = y;
        }
        // Rows above the first ink are dropped. After it blank rows are written too, since ink may
        // still follow; those below the last ink stay in the spool, and rowsLeft_ stops readRow
        // before them.
        if (first >= 0 && std::fwrite(row.data(), 1, row.size(), spool_) != row.size())
            throw std::runtime_error("Cannot write a temporary file: " + std::string(std::strerror(errno)));
    }
    // The buffer still holds the page's last row, which is white like all the others.
    if (first < 0) {  // no ink at all: one white row
        first = last = 0;
        std::fwrite(row.data(), 1, row.size(), spool_);
    }
    if (std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0)
        throw std::runtime_error("Cannot read back a temporary file: " + std::string(std::strerror(errno)));
    first_ = first;
    // Both ends count: first 100 and last 399 leave 300 rows, which at 300 dpi make 72 points.
    rowsLeft_ = last - first + 1;
    trimmed_.height = rowsLeft_;
    trimmed_.lengthPoints = double(rowsLeft_) * 72.0 / page.dpiY;
    trimmed_.pageSize[1] = unsigned(trimmed_.lengthPoints + 0.5);
    // A box without area is passed on unchanged; otherwise it is stretched over the whole trimmed
    // length.
    if (trimmed_.imagingBox[2] > trimmed_.imagingBox[0] && trimmed_.imagingBox[3] > trimmed_.imagingBox[1]) {
        trimmed_.imagingBox[1] = 0;
        trimmed_.imagingBox[3] = trimmed_.pageSize[1];
    }
}

TrimmedPage::~TrimmedPage() {
    if (spool_) std::fclose(spool_);
}

bool TrimmedPage::readRow(std::vector<std::uint8_t>& row) {
    if (rowsLeft_ <= 0) return false;
    row.resize(trimmed_.bytesPerLine);
    if (std::fread(row.data(), 1, row.size(), spool_) != row.size()) return false;
    --rowsLeft_;
    return true;
}

}  // namespace nj4::cups
