#include "Drivers/calibration/patch_chart.h"

#include <stdexcept>

#include "Drivers/calibration/chart_geometry.h"
#include "Drivers/calibration/chart_text.h"

namespace nj4::calibration {

namespace {

constexpr std::int32_t kChartHeightUnits = 180;

std::uint8_t Level(int step, int steps) { return std::uint8_t(step * 255 / (steps - 1)); }
std::uint8_t Rounded(double fraction) { return std::uint8_t(RoundHalfEven(fraction * 255.0)); }

// Layout 0: rows 0-3 the 4-level cube, rows 4-7 its dark end (levels 9..12 of 12).
InkPixel Cube4Amounts(int row, int column, std::uint8_t code) {
    const int k = column % 4, m = column / 4, t = row % 4;
    if (row < 4) return {Rounded(k / 3.0), Rounded(m / 3.0), Rounded(t / 3.0), code};
    return {Rounded((k + 9) / 12.0), Rounded((m + 9) / 12.0), Rounded((t + 9) / 12.0), code};
}

// The n-th patch of an n x n x n cube, the first ink varying fastest.
InkPixel CubeAmounts(int n, int steps, std::uint8_t code) {
    return {Level(n % steps, steps), Level((n / steps) % steps, steps), Level(n / (steps * steps), steps), code};
}

std::int32_t ChartWidth(const ChartUnit& g, const PatchGrid& grid) {
    return g.u * ((grid.columns - 1) * 7 + 13) + 1;
}

}  // namespace

PatchGrid GridOf(PatchLayout layout) {
    switch (layout) {
    case PatchLayout::Cube4: return {8, 16};
    case PatchLayout::Cube5: return {9, 15};
    case PatchLayout::Cube6: return {12, 18};
    }
    throw std::invalid_argument("unknown patch layout " + std::to_string(int(layout)));
}

bool IsEmptySquare(PatchLayout layout, int row, int column) {
    return layout == PatchLayout::Cube5 && GridOf(layout).columns * row + column >= 5 * 5 * 5;
}

InkPixel PatchAmounts(PatchLayout layout, int row, int column, std::uint8_t code) {
    const int n = GridOf(layout).columns * row + column;
    if (IsEmptySquare(layout, row, column)) return {0, 0, 0, code};
    switch (layout) {
    case PatchLayout::Cube4: return Cube4Amounts(row, column, code);
    case PatchLayout::Cube5: return CubeAmounts(n, 5, code);
    case PatchLayout::Cube6: return CubeAmounts(n, 6, code);
    }
    return {0, 0, 0, code};
}

std::vector<PatchPlace> PatchPlaces(std::int32_t headerRows, std::int32_t unit, std::uint8_t code,
                                    PatchLayout layout) {
    const ChartUnit g(unit);
    const PatchGrid grid = GridOf(layout);
    const std::int32_t s = g.patch(), height = g.u * kChartHeightUnits;
    std::vector<PatchPlace> places;
    std::int32_t r = headerRows;
    for (int row = 0; row < grid.rows; ++row) {
        r += s;
        if (height - r < s + 1) break;
        for (int column = 0; column < grid.columns; ++column)
            places.push_back({row, column, g.patchX(column), r, s, PatchAmounts(layout, row, column, code),
                              IsEmptySquare(layout, row, column)});
        r += s + 1;
    }
    return places;
}

InkPicture BuildPatchChart(const std::vector<std::string>& header, std::int32_t unit, std::uint8_t code,
                           PatchLayout layout) {
    const ChartUnit g(unit);
    const PatchGrid grid = GridOf(layout);
    const std::int32_t s = g.patch();
    InkPicture p(ChartWidth(g, grid), g.u * kChartHeightUnits);
    const std::int32_t headerRows = DrawHeaderText(p, header, s);
    for (const PatchPlace& place : PatchPlaces(headerRows, unit, code, layout)) {
        // The u + 1 columns after each patch separate it from the next; in
        // layout 0 the one after the first column is solid black.
        const bool black = layout == PatchLayout::Cube4 && place.column == 0;
        p.fillRect(place.x + s, place.y, g.u + 1, s + 1, black ? kFullBlack : kNoInk);
        p.fillRect(place.x, place.y, s, s + 1, place.amounts);
    }
    return p;
}

}  // namespace nj4::calibration
