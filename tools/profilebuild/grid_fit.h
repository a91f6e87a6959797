// Regularised least-squares fit of a function of four variables on a regular
// grid: the multilinear interpolation of the grid at each sample point should
// equal the sample's value, and the grid's second differences along every
// axis should be small. One output channel at a time.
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
    int finestSize = 17;       // nodes per axis; coarse levels halve the spacing down to 5 (or 3)
    double smoothness = 1e-4;  // weight of the squared second differences, per node
    double tolerance = 1e-7;   // relative residual at which conjugate gradients stop
    int maxIterations = 4000;  // per level
};

// Returns size^4 node values, index ((i0·size + i1)·size + i2)·size + i3.
std::vector<double> fitGrid(const std::vector<GridSample>& samples, const GridFitSettings& settings);

// Multilinear interpolation of a grid of `size` nodes per axis at `at` in [0, 1]^4.
template <typename T>
double interpolateGrid(const T* nodes, int size, int stride, const std::array<double, 4>& at);

}  // namespace nj4::profilebuild

#include "grid_fit_impl.h"
