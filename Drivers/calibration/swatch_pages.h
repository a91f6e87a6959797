// Swatch sheets: swatch lines ("00,00,00,4F,00,00, C,74.48,77.31,50.66,ACE0FC":
// six ink amounts K, C, M, Y, O, G in hexadecimal, then a kind, three
// measured values and a display colour) placed 18 to a row on a pair of
// split ink pictures, the swatches a profile stores, and the built-in list of
// the profile sheet.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Drivers/calibration/chart_text.h"
#include "Drivers/calibration/ink_picture.h"

namespace nj4::calibration {

inline constexpr int kSwatchColumns = 18;
inline constexpr int kSwatchRows = 24;
inline constexpr int kSwatchesPerPage = kSwatchColumns * kSwatchRows;  // 432
inline constexpr std::int32_t kSwatchPageWidth = 800, kSwatchPageHeight = 1100;
inline constexpr std::int32_t kSwatchSize = 36;
inline constexpr std::int32_t kSheetCellHeight = 16;  // text on swatch sheets

// K, C, M, Y, O, G of a swatch line; nullopt when a field cannot be read.
std::optional<std::array<std::uint8_t, 6>> swatchInks(const std::string& line);

// Top left corner of swatch k of a page.
struct SwatchSquare {
    std::int32_t x, y;
};
SwatchSquare swatchPlace(int k);

// Two 800 x 1100 pictures without ink: the titles at (4, 4) and (4, 20) in
// full black, the first 432 swatches as 36 x 36 squares (K, C, M in the
// first picture, Y, O, G in the second); unreadable lines stay empty.
SplitInkPictures BuildSwatchPages(const std::vector<std::string>& lines, const std::string& title1,
                                  const std::string& title2);

// Text drawn in full black onto the first picture of a pair (sheet font).
void drawSheetText(SplitInkPictures& pages, const std::vector<TextLine>& lines);

// The swatch lines of a profile file: section "SWATCHES", "COUNT" keys "0"
// to COUNT - 1, empty values skipped.
std::vector<std::string> ReadProfileSwatches(const std::filesystem::path& profile);

// The 335 swatch lines of the profile sheet.
const std::vector<std::string>& builtInSwatches();

}  // namespace nj4::calibration
