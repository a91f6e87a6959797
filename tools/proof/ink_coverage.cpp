/*
 * Runs the printer stream through the decoder twice: the first pass finds the raster's size and
 * dot mode, from which the grid is laid out, and the second adds each dot's level to the cell it
 * falls in. Dots are counted apart from ink, so blank dots pull a cell's mean down. finish() has
 * to come once, after the last dot and before at() or meanAround() is read, because it turns the
 * sums into means in place and builds the running totals.
 */
#include "tools/proof/ink_coverage.h"

#include <algorithm>
#include <stdexcept>

#include "tools/decode/render.h"

namespace nj4::proof {

namespace {
// Channel numbers of the inks the model takes, in its order C, M, Y, K.
constexpr int kModelInkOfChannel[] = {3, 0, 1, 2};  // channel 0 K, 1 C, 2 M, 3 Y
// Channels from this number on have no place in the model; they only raise the job's otherInks
// flag.
constexpr int kModelChannels = 4;
constexpr std::int64_t kMaxCells = 16 << 20;  // some 170 bytes each with the eye's planes: under 3 GB
}  // namespace

CoverageGrid::CoverageGrid(int width, int height)
    : width_(width), height_(height), sums_(std::size_t(width) * height * kProofInks, 0.0),
      dots_(std::size_t(width) * height, 0) {}

void CoverageGrid::add(int x, int y, int ink, double coverage) { sum(x, y, ink) += coverage; }

void CoverageGrid::countDot(int x, int y) { ++dots_[std::size_t(y) * width_ + x]; }

// Divides in place, so a second call would divide the means by the dot counts again. A cell that
// received no dot becomes 0 instead of a division by zero.
void CoverageGrid::finish() {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t n = dots_[std::size_t(y) * width_ + x];
            for (int i = 0; i < kProofInks; ++i) sum(x, y, i) = n ? sum(x, y, i) / n : 0.0;
        }
    // The extra row and column of zeros spare the recurrence an edge case. For one ink with cells
    // 1 2 over 3 4, the last entry is 4 + 4 + 3 - 1 = 10.
    const int w = width_ + 1;
    integral_.assign(std::size_t(w) * (height_ + 1) * kProofInks, 0.0);
    auto I = [&](int x, int y, int i) -> double& { return integral_[(std::size_t(y) * w + x) * kProofInks + i]; };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            for (int i = 0; i < kProofInks; ++i)
                I(x + 1, y + 1, i) = sum(x, y, i) + I(x, y + 1, i) + I(x + 1, y, i) - I(x, y, i);
}

Coverage CoverageGrid::at(int x, int y) const {
    Coverage c{};
    for (int i = 0; i < kProofInks; ++i) c[i] = sums_[(std::size_t(y) * width_ + x) * kProofInks + i];
    return c;
}

// Four corner reads per ink, whatever the radius. In a grid 10 wide, x = 0 with radius 2 gives x0
// = 0 and an exclusive x1 = 3, so the divisor shrinks to the three columns present. Needs (x, y)
// inside the grid and a radius of 0 or more, which keeps at least one cell in it.
Coverage CoverageGrid::meanAround(int x, int y, int radius) const {
    const int x0 = std::max(0, x - radius), x1 = std::min(width_, x + radius + 1);
    const int y0 = std::max(0, y - radius), y1 = std::min(height_, y + radius + 1);
    const int w = width_ + 1;
    auto I = [&](int cx, int cy, int i) { return integral_[(std::size_t(cy) * w + cx) * kProofInks + i]; };
    const double cells = double(x1 - x0) * (y1 - y0);
    Coverage c{};
    for (int i = 0; i < kProofInks; ++i) c[i] = (I(x1, y1, i) - I(x0, y1, i) - I(x1, y0, i) + I(x0, y0, i)) / cells;
    return c;
}

CoverageJob readCoverage(std::span<const std::uint8_t> bytes, int cellsAcross, int cellsDown, int cellDots) {
    const decode::JobInfo survey = decode::DecodePrinterStream(bytes);
    if (survey.rows == 0 || survey.rasterWidth <= 0)
        throw std::runtime_error("the printer file holds no raster rows to proof");
    const auto width = survey.rasterWidth;
    const auto rows = survey.rows;
    if (cellsAcross <= 0 || cellsDown <= 0) {
        cellDots = std::max(1, cellDots);
        // Rounded up so that the last cell takes the remainder: 1000 dots at 300 to a cell make 4
        // cells.
        cellsAcross = int((width + cellDots - 1) / cellDots);
        cellsDown = int((rows + cellDots - 1) / cellDots);
    }
    // With no more cells than dots, every cell gets at least one dot and none is blank merely for
    // want of dots.
    cellsAcross = int(std::min<std::int64_t>(cellsAcross, width));
    cellsDown = int(std::min<std::int64_t>(cellsDown, rows));
    if (std::int64_t(cellsAcross) * cellsDown > kMaxCells)
        throw std::runtime_error("a proof of " + std::to_string(cellsAcross) + " x " + std::to_string(cellsDown) +
                                 " cells is too large; use larger cells (at most " + std::to_string(kMaxCells) +
                                 " in all)");
    CoverageJob job{survey, CoverageGrid(cellsAcross, cellsDown)};
    job.dotsPerCellAcross = int(std::max<std::int64_t>(1, width / cellsAcross));
    job.dotsPerCellDown = int(std::max<std::int64_t>(1, rows / cellsDown));

    std::vector<int> cellOfDot(static_cast<std::size_t>(width));
    // Cells may differ by a dot: 10 dots on 4 cells go to 0 0 0 1 1 2 2 2 3 3.
    for (std::int64_t x = 0; x < width; ++x) cellOfDot[x] = int(x * cellsAcross / width);
    const decode::PlaneLayout layout = decode::LayoutFor(survey.planesPerRow);
    // In dot mode 2 a level of 2 counts as 0.67 of full coverage; in the others any level from 1
    // up counts as full.
    const double maxLevel = survey.dotMode == 2 ? 3.0 : 1.0;
    decode::DecodeOptions fixed;
    // Pins the second pass to the mode the survey found, so that its levels fit maxLevel.
    fixed.dotMode = survey.dotMode;
    CoverageGrid& grid = job.grid;
    decode::DecodePrinterStream(bytes, fixed, [&](std::int64_t row, const decode::RowLevels& levels) {
        const int cy = int(row * cellsDown / rows);
        // Counted outside the channel loop, so a dot counts once and all inks share the same
        // divisor.
        for (std::int64_t x = 0; x < width; ++x) grid.countDot(cellOfDot[x], cy);
        for (std::size_t position = 0; position < levels.size(); ++position) {
            const int channel = layout.channelAt[position];
            const auto& level = levels[position];
            if (channel >= kModelChannels) {
                job.otherInks = job.otherInks || std::any_of(level.begin(), level.end(), [](auto v) { return v; });
                continue;
            }
            const int ink = kModelInkOfChannel[channel];
            for (std::int64_t x = 0; x < width; ++x)
                if (level[x]) grid.add(cellOfDot[x], cy, ink, std::min(1.0, level[x] / maxLevel));
        }
    });
    grid.finish();
    return job;
}

}  // namespace nj4::proof
