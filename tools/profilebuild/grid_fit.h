// Regularised least-squares fit of a function of four variables on a regular
// grid: the multilinear interpolation of the grid at each sample point should
// equal the sample's value, and the grid's second differences (and, if asked,
// its first differences) along every axis should be small. One output channel
// at a time.
#pragma once

#include <array>
#include <vector>

namespace nj4::profilebuild {

struct GridSample {
    std::array<double, 4> at;  // position in [0, 1]^4
    double value;
    double weight = 1.0;
};

struct GridFitSettings {
    int finestSize = 17;                           // nodes per axis; coarse levels halve the spacing down to 5 (or 3)
    double smoothness = 1e-4;                      // weight of the squared second differences, per node ...
    std::array<double, 4> axisWeight{1, 1, 1, 1};  // ... times this along each axis
    // Weight of the squared first differences, relative to the curvature's:
    // a grid that only minds its curvature continues its slopes straight
    // into regions without samples; a little tension bends them flatter
    // there instead, as colour does towards the solids of the inks.
    double tension = 0.0;
    double tolerance = 1e-7;   // relative residual at which conjugate gradients stop
    int maxIterations = 4000;  // per level
};

// Returns size^4 node values, index ((i0·size + i1)·size + i2)·size + i3.
std::vector<double> fitGrid(const std::vector<GridSample>& samples, const GridFitSettings& settings);

// Two scales: a coarse grid (`base`) fitted to the samples first, then a
// finer one (`detail`) to what the coarse grid leaves; returns their sum on
// the finer grid. The coarse grid carries the broad shape of the function
// far into regions without samples, where a single fine grid would only
// continue its local slopes; the detail stays a smooth correction. With
// nested grids (detail size − 1 a multiple of base size − 1) the sum is
// exactly the coarse function plus the detail. A base not coarser than the
// detail: one grid.
std::vector<double> fitGridOnBase(const std::vector<GridSample>& samples, const GridFitSettings& base,
                                  const GridFitSettings& detail);

// Multilinear interpolation of a grid of `size` nodes per axis at `at` in [0, 1]^4.
template <typename T>
double interpolateGrid(const T* nodes, int size, int stride, const std::array<double, 4>& at);

}  // namespace nj4::profilebuild

#include "grid_fit_impl.h"
