// Patch charts: cubes of up to three inks of one ink code, in three layouts —
// 0: a 4 x 4 x 4 cube and its dark-end refinement (8 x 16 patches),
// 10: 5 x 5 x 5 (9 x 15), 20: 6 x 6 x 6 (12 x 18).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Drivers/calibration/ink_picture.h"

namespace nj4::calibration {

enum class PatchLayout : std::int32_t { Cube4 = 0, Cube5 = 10, Cube6 = 20 };

struct PatchGrid {
    int rows, columns;
};
PatchGrid gridOf(PatchLayout layout);

// The pixel of grid patch (row, column); the squares a layout leaves empty
// (the last ten of the 5 x 5 x 5 grid) get zero amounts.
InkPixel patchAmounts(PatchLayout layout, int row, int column, std::uint8_t code);
bool isEmptySquare(PatchLayout layout, int row, int column);

// u * ((columns - 1) * 7 + 13) + 1 by u * 180 pixels, header on top; each
// grid row s below the previous one, s + 1 rows high, while it fits.
InkPicture BuildPatchChart(const std::vector<std::string>& header, std::int32_t unit, std::uint8_t code,
                           PatchLayout layout);

// Where a patch lies in a chart built with that header height.
struct PatchPlace {
    int row, column;
    std::int32_t x, y, size;  // top left and side in chart pixels
    InkPixel amounts;
    bool empty;  // a square of the grid without a patch
};
// Every square the chart draws, row by row.
std::vector<PatchPlace> patchPlaces(std::int32_t headerRows, std::int32_t unit, std::uint8_t code, PatchLayout layout);

}  // namespace nj4::calibration
