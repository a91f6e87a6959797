// The sample sheet of the "Print GMA Samples" wizard as plain code: the
// tiles' places for a tile size, gap and page width, the sheet's size, the
// texts the layout page shows, the printing resolution, and the next free
// sample file name beside the host program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace nj4 {

// Tile sizes of the three buttons (1, 2 and 3 inches) and the starting gap.
inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kSmallTileMm = 25.4;
inline constexpr double kMediumTileMm = 50.8;
inline constexpr double kLargeTileMm = 76.2;
inline constexpr double kDefaultGapMm = 12.7;
// "Letter" pages, and "Roll" when the host handed over no sheet width.
inline constexpr double kLetterPageMm = 200;
inline constexpr double kEmptyRollPageMm = 1200;
// The header picture, the labels and the room above the first row.
inline constexpr int kSampleHeaderWidth = 240;
inline constexpr int kSampleHeaderHeight = 120;
inline constexpr int kSampleLabelWidth = 240;
inline constexpr int kSampleLabelHeight = 40;
inline constexpr int kSampleTopMargin = 40;
// The longest sheet side the layout counts in pixels (about 100 m at 240
// dpi); lengths beyond it are held there and the sheet cannot be made.
inline constexpr int kMaxSheetSide = 1 << 24;

struct SampleLayoutInput {
    int previewWidth = 0, previewHeight = 0;  // the soft proof in pixels
    double tileMm = kSmallTileMm;
    double gapMm = kDefaultGapMm;
    double pageMm = kLetterPageMm;
    bool header = false;    // the header picture above each proof
    std::size_t count = 0;  // records to print
};

struct SampleTile {
    int x = 0, y = 0;  // top left on the sheet
    bool operator==(const SampleTile&) const = default;
};

struct SampleLayout {
    double mmPerPixel = 1;  // tile size / 240 (1 when the tile size is 0)
    int tileWidth = 0;      // w = max(preview width, 240)
    int tileHeight = 0;     // preview height + 40 (+ 120 with the header)
    int gap = 0;            // g in pixels
    int page = 0;           // P in pixels
    std::vector<SampleTile> tiles;
    int sheetWidth = 0, sheetHeight = 0;  // to the farthest tile edge
    int columns() const;                  // (g + sheet width) / (g + w)
    int rows() const;                     // (g + sheet height) / (g + h)
    double widthMm() const { return sheetWidth * mmPerPixel; }
    double heightMm() const { return sheetHeight * mmPerPixel; }
};

// Tiles from (0, 40): after a tile at x the next goes to x + g + w unless
// P < g + x + 2w, when it starts a new row at y + g + h.
SampleLayout ComputeSampleLayout(const SampleLayoutInput& in);

// "c x r tiles."
std::string ArrangementText(const SampleLayout& layout);
// Total width and height in mm, one decimal: "190.5 x 88.9 mm".
std::string SheetSizeText(const SampleLayout& layout);
// The page width: "Letter" 200 mm; "Roll" the host's sheet width, 1200 mm
// when that is 0.
double SamplePageMm(bool roll, double rollWidthMm);
// Pixels per inch that print a tile `tileMm` wide: w / (tile size / 25.4),
// rounded; 0 when the tile size is 0 (nothing is printed then).
int SampleResolution(const SampleLayout& layout, double tileMm);

// The first of GMW0001.GMW, GMW0002.GMW, ... in `folder` that does not exist.
std::filesystem::path NextSampleFile(const std::filesystem::path& folder);

}  // namespace nj4
