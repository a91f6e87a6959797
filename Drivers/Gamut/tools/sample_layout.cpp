/*
 * Works out where sample tiles go on a sheet and what follows from that. ComputeSampleLayout turns
 * millimetres into pixels by the tile size, places the tiles row by row and lets the sheet grow to
 * the farthest edge. The texts and the resolution are then read from the finished layout.
 */
#include "Drivers/Gamut/tools/sample_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace nj4 {

namespace {

// Lengths are held far below the int range, so that the layout's sums
// cannot overflow; a sheet that large is refused when it is made.
int toPixels(double mm, double mmPerPixel) {
    const double pixels = std::nearbyint(mm / mmPerPixel);
    // NaN would pass both comparisons below, and converting it to int is undefined.
    if (std::isnan(pixels)) return 0;
    return pixels >= kMaxSheetSide ? kMaxSheetSide : pixels <= -kMaxSheetSide ? -kMaxSheetSide : int(pixels);
}
int clampSide(std::int64_t v) { return int(std::clamp<std::int64_t>(v, -kMaxSheetSide, kMaxSheetSide)); }

// The numbered names end here; a folder that full is worth a message.
constexpr int kLastSampleNumber = 9999;

}  // namespace

// n tiles have only n - 1 gaps between them, so one gap is added before dividing: three tiles of
// 240 with gaps of 120 make 960, and (120 + 960) / 360 = 3. A step of zero or less gives 0 instead
// of a division.
int SampleLayout::columns() const {
    const std::int64_t step = std::int64_t(gap) + tileWidth;
    return step > 0 ? int((gap + std::int64_t(sheetWidth)) / step) : 0;
}
int SampleLayout::rows() const {
    const std::int64_t step = std::int64_t(gap) + tileHeight;
    return step > 0 ? int((gap + std::int64_t(sheetHeight)) / step) : 0;
}

SampleLayout ComputeSampleLayout(const SampleLayoutInput& in) {
    SampleLayout l;
    l.mmPerPixel = in.tileMm == 0 ? 1 : in.tileMm / kSampleHeaderWidth;
    l.tileWidth = std::max(in.previewWidth, kSampleHeaderWidth);
    l.tileHeight = in.previewHeight + kSampleLabelHeight + (in.header ? kSampleHeaderHeight : 0);
    l.gap = toPixels(in.gapMm, l.mmPerPixel);
    l.page = toPixels(in.pageMm, l.mmPerPixel);
    std::int64_t x = 0, y = kSampleTopMargin;
    for (std::size_t i = 0; i < in.count; ++i) {
        l.tiles.push_back({clampSide(x), clampSide(y)});
        l.sheetWidth = std::max(l.sheetWidth, clampSide(x + l.tileWidth));
        l.sheetHeight = std::max(l.sheetHeight, clampSide(y + l.tileHeight));
        // Tests whether the next tile would end beyond the page. With 25.4 mm tiles of 240 pixels,
        // a gap of 120 and a 200 mm page (1890 pixels), x 1080 gives 1680 and stays in the row,
        // while x 1440 gives 2040 and wraps, so a row holds five. The first tile of a row is
        // placed untested, so a narrow page still gets one per row.
        if (l.page < l.gap + x + 2 * std::int64_t(l.tileWidth)) {
            x = 0;
            y += l.gap + l.tileHeight;
        } else
            x += l.gap + l.tileWidth;
    }
    return l;
}

std::string ArrangementText(const SampleLayout& layout) {
    return std::to_string(layout.columns()) + " x " + std::to_string(layout.rows()) + " tiles.";
}

std::string SheetSizeText(const SampleLayout& layout) {
    char text[80];
    std::snprintf(text, sizeof text, "%.1f x %.1f mm", layout.widthMm(), layout.heightMm());
    return text;
}

double SamplePageMm(bool roll, double rollWidthMm) {
    if (!roll) return kLetterPageMm;
    return rollWidthMm == 0 ? kEmptyRollPageMm : rollWidthMm;
}

// A tile 240 pixels wide gives 240 at 25.4 mm and 120 at 50.8 mm.
int SampleResolution(const SampleLayout& layout, double tileMm) {
    if (tileMm <= 0) return 0;
    return int(std::lround(layout.tileWidth / (tileMm / kMillimetresPerInch)));
}

std::filesystem::path NextSampleFile(const std::filesystem::path& folder) {
    for (int n = 1; n <= kLastSampleNumber; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "GMW%04d.GMW", n);
        const std::filesystem::path file = folder / name;
        std::error_code ec;
        // A name that cannot be checked is passed over like one that is taken.
        if (!std::filesystem::exists(file, ec) && !ec) return file;
    }
    throw std::runtime_error("Every sample file name from GMW0001.GMW to GMW9999.GMW is taken in " + folder.string() +
                             "; move some of them elsewhere.");
}

}  // namespace nj4
