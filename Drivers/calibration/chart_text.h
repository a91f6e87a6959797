// Text on charts: lines drawn in a metric-compatible font at a given cell
// height (ascent plus descent, in pixels), each line one cell below the last,
// without antialiasing so that text prints as solid ink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Drivers/calibration/ink_picture.h"

namespace nj4::calibration {

// Monospaced, with the metrics of Courier New (chart headers).
inline constexpr const char* kHeaderFontFamily = "Liberation Mono";
// Proportional, with the metrics of Arial (swatch sheets).
inline constexpr const char* kSheetFontFamily = "Liberation Sans";

struct TextLine {
    std::int32_t x = 0, y = 0;  // top left of the line's cell
    std::string text;
};

// Darkness of the rendered text per pixel of a width x height area: 0 white,
// 255 where the text is black. Creates the font machinery on demand (an
// offscreen GUI application when the process has none). Throws when the
// font family is not installed.
std::vector<std::uint8_t> renderTextDarkness(const std::vector<TextLine>& lines, const char* family,
                                             std::int32_t cellHeight, std::int32_t width, std::int32_t height);

// The header text's cell height for patch size s: s * 15 / 36, rounded.
std::int32_t headerCellHeight(std::int32_t patchSize);

// Draws the header lines at x = s from y = 0, one cell apart, into the
// picture as black ink where the text is dark (a0 = darkness, code 1), and
// returns the first row below the text block.
std::int32_t drawHeaderText(InkPicture& picture, const std::vector<std::string>& lines, std::int32_t patchSize);

}  // namespace nj4::calibration
