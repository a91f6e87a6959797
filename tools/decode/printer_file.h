// Reading NovaJet 4 printer files back: the job header, every plane
// transfer (PackBits unpacked into drop levels), the trailer and the cut
// vectors. A damaged or truncated file raises DecodeError naming the byte
// offset where reading stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace nj4::decode {

class DecodeError : public std::runtime_error {
public:
    DecodeError(std::size_t offset, const std::string& what)
        : std::runtime_error("at byte " + std::to_string(offset) + ": " + what), offset_(offset) {}
    std::size_t offset() const { return offset_; }

private:
    std::size_t offset_;
};

struct VectorCommand {
    bool move = false;   // pen up (PU;PA) or draw (PD)
    std::int64_t x = 0;  // plotter units, in the order written
    std::int64_t y = 0;
};

// One page job of a file: a file the CUPS filter wrote holds one job per
// page, each with its own size.
struct PageInfo {
    std::int64_t rasterWidth = -1, rasterHeight = -1;  // dots, rows
    std::int64_t plotLength = -1;                      // 1/1016 inch
    std::int64_t rows = 0;                             // rows sent
};

struct JobInfo {
    bool reset = false;
    // Every page job in file order (one for a single job); the fields below
    // describe the last one, rows and bytes the whole file.
    std::vector<PageInfo> pages;
    std::int64_t plotLength = -1, plotWidth = -1;      // header plot size, 1/1016 inch
    std::int64_t rasterWidth = -1, rasterHeight = -1;  // dots, rows
    std::int64_t resolution = -1;                      // horizontal dots per inch
    std::int64_t directionCode = -1;                   // 1 one direction, 2 both
    std::int64_t passCode = -1;
    std::int64_t compression = -1;
    bool rasterStarted = false, rasterEnded = false;
    std::int64_t rows = 0;
    std::int32_t planesPerRow = 0;
    std::int64_t planeBytes = 0;  // compressed plane bytes
    std::int64_t fileBytes = 0;
    std::int32_t dotMode = 0;  // 1 or 2 bits per pixel (stated or inferred)
    bool dotModeInferred = false;
    bool dotModeAmbiguous = false;  // the plane sizes fit both; one bit assumed
    // Trailer
    bool trailer = false;
    std::int64_t trailerPlotLength = -1, trailerPlotWidth = -1;
    std::vector<std::int64_t> scalingPoints;  // IP
    std::vector<std::int64_t> scaling;        // SC
    std::int64_t rotation = 0;                // RO
    // Cuts
    std::int32_t cuts = 0;
    std::vector<VectorCommand> vectors;
};

struct DecodeOptions {
    std::int32_t dotMode = 0;  // 0: infer from the plane sizes
};

// Drop levels of one row: one vector per output position (in the order the
// planes were sent), each rasterWidth levels.
using RowLevels = std::vector<std::vector<std::uint8_t>>;
using RowVisitor = std::function<void(std::int64_t row, const RowLevels& levels)>;

// Parses the whole stream; calls onRow for every complete row when given.
JobInfo DecodePrinterStream(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {},
                            const RowVisitor& onRow = {});

// Largest raster width accepted (dots).
constexpr std::int64_t kMaxRasterWidth = 1 << 20;

}  // namespace nj4::decode
