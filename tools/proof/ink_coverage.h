// The ink coverage of a printer file on a grid of cells: the printer file's
// dots decoded and each ink's drop levels averaged over the dots of every
// cell (a source pixel's footprint, or a square of dots).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/decode/printer_file.h"

namespace nj4::proof {

constexpr int kProofInks = 4;  // C, M, Y, K, as the printer model takes them
using Coverage = std::array<double, kProofInks>;

class CoverageGrid {
public:
    CoverageGrid(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    Coverage at(int x, int y) const;
    // Mean over the cells within `radius` of (x, y), clipped at the edges.
    Coverage meanAround(int x, int y, int radius) const;
    void add(int x, int y, int ink, double coverage);  // one dot's coverage
    void countDot(int x, int y);
    void finish();  // sums into means and their running totals

private:
    double& sum(int x, int y, int ink) { return sums_[(std::size_t(y) * width_ + x) * kProofInks + ink]; }
    int width_, height_;
    std::vector<double> sums_;
    std::vector<std::uint32_t> dots_;
    std::vector<double> integral_;  // (width + 1) x (height + 1) x inks of the cell means
};

struct CoverageJob {
    decode::JobInfo info;
    CoverageGrid grid;
    int dotsPerCellAcross = 1, dotsPerCellDown = 1;  // rounded, for the footprint sizes
    bool otherInks = false;                          // channels beyond K, C, M, Y were printed
};

// Cells of the grid: cellsAcross x cellsDown over the whole raster; 0 for
// either takes squares of `cellDots` dots. Throws decode::DecodeError for a
// damaged file, std::runtime_error for one without raster rows.
CoverageJob readCoverage(std::span<const std::uint8_t> bytes, int cellsAcross, int cellsDown, int cellDots);

}  // namespace nj4::proof
