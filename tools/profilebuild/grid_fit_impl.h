// Inline part of grid_fit.h: the interpolation that the model evaluates
// millions of times while an ink table is built.
#pragma once

#include <algorithm>
#include <cmath>

namespace nj4::profilebuild {

struct GridCell {
    std::array<int, 4> index;
    std::array<double, 4> frac;
};

inline GridCell locateCell(int size, const std::array<double, 4>& at) {
    GridCell cell{};
    for (int a = 0; a < 4; ++a) {
        double g = std::clamp(at[a], 0.0, 1.0) * (size - 1);
        int i = std::min(static_cast<int>(g), size - 2);
        cell.index[a] = i;
        cell.frac[a] = g - i;
    }
    return cell;
}

// Calls visit(nodeIndex, weight) for the 16 corners of the cell.
template <typename Visit>
inline void forEachCorner(int size, const GridCell& cell, Visit&& visit) {
    const int s1 = size, s2 = size * size, s3 = size * size * size;
    const int base = ((cell.index[0] * size + cell.index[1]) * size + cell.index[2]) * size + cell.index[3];
    for (int corner = 0; corner < 16; ++corner) {
        double w = 1.0;
        int offset = 0;
        for (int a = 0; a < 4; ++a) {
            bool up = corner & (8 >> a);
            w *= up ? cell.frac[a] : 1.0 - cell.frac[a];
            if (up) offset += a == 0 ? s3 : a == 1 ? s2 : a == 2 ? s1 : 1;
        }
        visit(base + offset, w);
    }
}

template <typename T>
double interpolateGrid(const T* nodes, int size, int stride, const std::array<double, 4>& at) {
    double sum = 0.0;
    forEachCorner(size, locateCell(size, at), [&](int n, double w) { sum += w * nodes[n * stride]; });
    return sum;
}

}  // namespace nj4::profilebuild
