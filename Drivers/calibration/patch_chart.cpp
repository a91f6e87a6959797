/*
 * Lays out and paints a chart of ink patches. The row and column of a grid square, or its running
 * number, are split into cube steps that become 8-bit ink amounts. patchPlaces holds the row
 * geometry: BuildPatchChart draws the header first, passes its height on, and fills a rectangle
 * for each place returned. A caller that needs the places of a printed chart must therefore pass
 * the same header height, unit, code and layout.
 */
#include "Drivers/calibration/patch_chart.h"

#include <stdexcept>

#include "Drivers/calibration/chart_geometry.h"
#include "Drivers/calibration/chart_text.h"

namespace nj4::calibration {

namespace {

constexpr std::int32_t kChartHeightUnits = 180;

// Integer division cuts the fraction: five steps give 0, 63, 127, 191 and 255. steps must be above
// 1 and step below steps, or the result no longer fits a byte.
std::uint8_t level(int step, int steps) { return std::uint8_t(step * 255 / (steps - 1)); }
std::uint8_t rounded(double fraction) { return std::uint8_t(roundHalfEven(fraction * 255.0)); }

// Layout 0: rows 0-3 the 4-level cube, rows 4-7 its dark end (levels 9..12 of 12).
InkPixel cube4Amounts(int row, int column, std::uint8_t code) {
    // Row 1, column 6 gives k = 2, m = 1, t = 1, so amounts 170, 85, 85; row 4, column 0 starts
    // the dark end at 9/12, which is 191.
    const int k = column % 4, m = column / 4, t = row % 4;
    if (row < 4) return {rounded(k / 3.0), rounded(m / 3.0), rounded(t / 3.0), code};
    return {rounded((k + 9) / 12.0), rounded((m + 9) / 12.0), rounded((t + 9) / 12.0), code};
}

// The n-th patch of an n x n x n cube, the first ink varying fastest.
InkPixel cubeAmounts(int n, int steps, std::uint8_t code) {
    return {level(n % steps, steps), level((n / steps) % steps, steps), level(n / (steps * steps), steps), code};
}

std::int32_t chartWidth(const ChartUnit& g, const PatchGrid& grid) { return g.u * ((grid.columns - 1) * 7 + 13) + 1; }

}  // namespace

PatchGrid gridOf(PatchLayout layout) {
    switch (layout) {
    case PatchLayout::Cube4: return {8, 16};
    case PatchLayout::Cube5: return {9, 15};
    case PatchLayout::Cube6: return {12, 18};
    }
    throw std::invalid_argument("unknown patch layout " + std::to_string(int(layout)));
}

bool isEmptySquare(PatchLayout layout, int row, int column) {
    return layout == PatchLayout::Cube5 && gridOf(layout).columns * row + column >= 5 * 5 * 5;
}

InkPixel patchAmounts(PatchLayout layout, int row, int column, std::uint8_t code) {
    const int n = gridOf(layout).columns * row + column;
    // This test has to precede cubeAmounts: square 125 of the 5-step grid would give the third ink
    // step 5, past the last step 4, and so 318, which a byte cannot hold.
    if (isEmptySquare(layout, row, column)) return {0, 0, 0, code};
    switch (layout) {
    case PatchLayout::Cube4: return cube4Amounts(row, column, code);
    case PatchLayout::Cube5: return cubeAmounts(n, 5, code);
    case PatchLayout::Cube6: return cubeAmounts(n, 6, code);
    }
    return {0, 0, 0, code};
}

std::vector<PatchPlace> patchPlaces(std::int32_t headerRows, std::int32_t unit, std::uint8_t code, PatchLayout layout) {
    const ChartUnit g(unit);
    const PatchGrid grid = gridOf(layout);
    const std::int32_t s = g.patch(), height = g.u * kChartHeightUnits;
    std::vector<PatchPlace> places;
    std::int32_t r = headerRows;
    for (int row = 0; row < grid.rows; ++row) {
        r += s;
        // A row needs s + 1 pixel rows, and an exact fit still counts. The first row that does not
        // fit ends the list, so a tall header costs rows at the bottom.
        if (height - r < s + 1) break;
        for (int column = 0; column < grid.columns; ++column)
            places.push_back({row, column, g.patchX(column), r, s, patchAmounts(layout, row, column, code),
                              isEmptySquare(layout, row, column)});
        r += s + 1;
    }
    return places;
}

InkPicture BuildPatchChart(const std::vector<std::string>& header, std::int32_t unit, std::uint8_t code,
                           PatchLayout layout) {
    const ChartUnit g(unit);
    const PatchGrid grid = gridOf(layout);
    const std::int32_t s = g.patch();
    InkPicture p(chartWidth(g, grid), g.u * kChartHeightUnits);
    const std::int32_t headerRows = drawHeaderText(p, header, s);
    for (const PatchPlace& place : patchPlaces(headerRows, unit, code, layout)) {
        // The u + 1 columns after each patch separate it from the next; in
        // layout 0 the one after the first column is solid black.
        const bool black = layout == PatchLayout::Cube4 && place.column == 0;
        p.fillRect(place.x + s, place.y, g.u + 1, s + 1, black ? kFullBlack : kNoInk);
        p.fillRect(place.x, place.y, s, s + 1, place.amounts);
    }
    return p;
}

}  // namespace nj4::calibration
