/*
 * Fits the node values of a four-dimensional grid to scattered, weighted samples by least squares,
 * with penalties on curvature and on slope along the grid lines. GridSystem applies the matrix of
 * the normal equations without storing it, and solve() iterates on it. fitGrid() works from a
 * coarse grid to the finest, each solution refined into the start of the next, so broad shapes are
 * settled cheaply first. fitGridOnBase() adds a second fit to what a coarser one leaves over. Node
 * order is shared throughout: the last axis runs fastest.
 */
#include "grid_fit.h"

#include <cmath>
#include <stdexcept>

namespace nj4::profilebuild {

namespace {

// A sample reduced to the 16 corners of its grid cell: its fitted value is the sum of weight[k] *
// x[node[k]]. Computed once, so that the solver's iterations need not locate cells again.
struct SampleWeights {
    std::array<int, 16> node;
    std::array<double, 16> weight;
    double value;
    double sampleWeight;
};

// The right-hand side, apply() and diagonal() describe one and the same system; a change to a
// penalty in apply() needs its counterpart in diagonal().
class GridSystem {
public:
    GridSystem(const std::vector<GridSample>& samples, int size, double smoothness,
               const std::array<double, 4>& axisWeight, double tension)
        : size_(size), count_(size * size * size * size) {
        for (int a = 0; a < 4; ++a) {
            smoothness_[a] = smoothness * axisWeight[a];
            // Tension is relative to the axis's smoothness: smoothness 0.01, axis weight 2 and
            // tension 0.5 give 0.02 and 0.01. Zero smoothness therefore switches off both
            // penalties.
            tension_[a] = tension * smoothness_[a];
        }
        for (const auto& s : samples) {
            SampleWeights sw{};
            int k = 0;
            forEachCorner(size, locateCell(size, s.at), [&](int n, double w) {
                sw.node[k] = n;
                sw.weight[k++] = w;
            });
            sw.value = s.value;
            sw.sampleWeight = s.weight;
            samples_.push_back(sw);
        }
    }

    int count() const { return count_; }

    std::vector<double> rightHandSide() const {
        // Only samples contribute, because the penalties pull their differences towards zero.
        std::vector<double> b(count_, 0.0);
        for (const auto& s : samples_)
            for (int k = 0; k < 16; ++k) b[s.node[k]] += s.sampleWeight * s.weight[k] * s.value;
        return b;
    }

    // out = (Φᵀ W Φ + λ D₂ᵀ D₂ + τ D₁ᵀ D₁) x
    void apply(const std::vector<double>& x, std::vector<double>& out) const {
        // The output is cleared before x is read, so x and out must be different vectors.
        std::fill(out.begin(), out.end(), 0.0);
        for (const auto& s : samples_) {
            double v = 0.0;
            for (int k = 0; k < 16; ++k) v += s.weight[k] * x[s.node[k]];
            v *= s.sampleWeight;
            for (int k = 0; k < 16; ++k) out[s.node[k]] += s.weight[k] * v;
        }
        forEachLine([&](int axis, int start, int step) {
            // Each interior node adds its second difference back with the factors 1, -2, 1. Values
            // 0, 1, 3 have the difference 1 and add s, -2s, s for smoothness s; values on a
            // straight line add nothing. With two nodes per axis the loop does not run.
            for (int i = 1; i + 1 < size_; ++i) {
                int n = start + i * step;
                double d = smoothness_[axis] * (x[n - step] - 2.0 * x[n] + x[n + step]);
                out[n - step] += d;
                out[n] -= 2.0 * d;
                out[n + step] += d;
            }
            // Leaves the lambda for this line only; the lines of the other axes still follow.
            if (tension_[axis] <= 0.0) return;
            for (int i = 0; i + 1 < size_; ++i) {
                int n = start + i * step;
                double d = tension_[axis] * (x[n + step] - x[n]);
                out[n] -= d;
                out[n + step] += d;
            }
        });
    }

    // Collects the squares of the factors used in apply(): 1, 4, 1 for curvature and 1, 1 for
    // slope. A node at least two steps from both ends of a line thus gets 6 times the smoothness
    // from that line.
    std::vector<double> diagonal() const {
        std::vector<double> diag(count_, 0.0);
        for (const auto& s : samples_)
            for (int k = 0; k < 16; ++k) diag[s.node[k]] += s.sampleWeight * s.weight[k] * s.weight[k];
        forEachLine([&](int axis, int start, int step) {
            const double s = smoothness_[axis];
            for (int i = 1; i + 1 < size_; ++i) {
                diag[start + (i - 1) * step] += s;
                diag[start + i * step] += 4.0 * s;
                diag[start + (i + 1) * step] += s;
            }
            for (int i = 0; i + 1 < size_; ++i) {
                diag[start + i * step] += tension_[axis];
                diag[start + (i + 1) * step] += tension_[axis];
            }
        });
        // A node that neither a sample nor a penalty touches has an empty row. The 1 avoids a
        // division by zero in solve(), where such a node keeps its starting value.
        for (double& d : diag)
            if (d <= 0.0) d = 1.0;
        return diag;
    }

private:
    // Calls line(axis, startNode, step) for every grid line along every axis.
    template <typename Line>
    void forEachLine(Line&& line) const {
        const int steps[4] = {size_ * size_ * size_, size_ * size_, size_, 1};
        for (int axis = 0; axis < 4; ++axis) {
            const int step = steps[axis];
            // A line starts where the node's coordinate along the axis is 0. With size 5 and axis
            // 1 the step is 25: node 130 is (1, 0, 1, 0), and 130 / 25 = 5 leaves remainder 0, so
            // its line is 130, 155, 180, 205, 230.
            for (int n = 0; n < count_; ++n)
                if ((n / step) % size_ == 0) line(axis, n, step);
        }
    }

    int size_, count_;
    std::array<double, 4> smoothness_, tension_;
    std::vector<SampleWeights> samples_;
};

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
    return s;
}

// Jacobi-preconditioned conjugate gradients from the start value in x.
void solve(const GridSystem& system, std::vector<double>& x, double tolerance, int maxIterations) {
    const std::vector<double> b = system.rightHandSide();
    const std::vector<double> diag = system.diagonal();
    std::vector<double> r(x.size()), z(x.size()), p(x.size()), q(x.size());
    system.apply(x, q);
    // The residual starts from the given x rather than from zero, which is what makes a refined
    // coarse solution worth passing in.
    for (std::size_t i = 0; i < x.size(); ++i) r[i] = b[i] - q[i];
    const double bNorm = std::sqrt(dot(b, b)) + 1e-300;
    for (std::size_t i = 0; i < x.size(); ++i) z[i] = r[i] / diag[i];
    p = z;
    double rz = dot(r, z);
    for (int it = 0; it < maxIterations; ++it) {
        // Relative to the right-hand side, and tested before the step: a start that is already
        // good enough is left unchanged, and a zero residual never reaches the division by rz
        // below.
        if (std::sqrt(dot(r, r)) <= tolerance * bNorm) break;
        system.apply(p, q);
        double pq = dot(p, q);
        // Without positive curvature along p the step length would be undefined or point the wrong
        // way, so the current x is kept.
        if (pq <= 0.0) break;
        double alpha = rz / pq;
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] += alpha * p[i];
            r[i] -= alpha * q[i];
        }
        for (std::size_t i = 0; i < x.size(); ++i) z[i] = r[i] / diag[i];
        double rzNext = dot(r, z);
        double beta = rzNext / rz;
        rz = rzNext;
        for (std::size_t i = 0; i < x.size(); ++i) p[i] = z[i] + beta * p[i];
    }
}

// The values of a coarse grid at the nodes of the grid with twice its resolution.
std::vector<double> refine(const std::vector<double>& coarse, int coarseSize, int fineSize) {
    std::vector<double> fine(static_cast<std::size_t>(fineSize) * fineSize * fineSize * fineSize);
    std::size_t n = 0;
    for (int a = 0; a < fineSize; ++a)
        for (int b = 0; b < fineSize; ++b)
            for (int c = 0; c < fineSize; ++c)
                for (int d = 0; d < fineSize; ++d) {
                    // Positions are fractions of the axis, so the two sizes need not be related by
                    // doubling; fitGridOnBase() passes whatever sizes its settings hold.
                    std::array<double, 4> at{double(a) / (fineSize - 1), double(b) / (fineSize - 1),
                                             double(c) / (fineSize - 1), double(d) / (fineSize - 1)};
                    fine[n++] = interpolateGrid(coarse.data(), coarseSize, 1, at);
                }
    return fine;
}

}  // namespace

std::vector<double> fitGrid(const std::vector<GridSample>& samples, const GridFitSettings& settings) {
    if (settings.finestSize < 2) throw std::invalid_argument("grid needs at least 2 nodes per axis");
    // Halves the intervals while their number is even and the grid has more than 5 nodes per axis:
    // 17 gives 17, 9, 5, while 16 stays alone because 15 intervals cannot be halved.
    std::vector<int> sizes{settings.finestSize};
    while (sizes.back() > 5 && (sizes.back() - 1) % 2 == 0) sizes.push_back((sizes.back() - 1) / 2 + 1);
    double mean = 0.0;
    for (const auto& s : samples) mean += s.value;
    // The plain mean is only the starting level of the coarsest grid. Without samples it is 0, and
    // so is the whole result.
    mean /= samples.empty() ? 1.0 : double(samples.size());

    std::vector<double> x;
    int previous = 0;
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
        const int size = *it;
        if (x.empty())
            x.assign(static_cast<std::size_t>(size) * size * size * size, mean);
        else
            x = refine(x, previous, size);
        solve(GridSystem(samples, size, settings.smoothness, settings.axisWeight, settings.tension), x,
              settings.tolerance, settings.maxIterations);
        previous = size;
    }
    return x;
}

}  // namespace nj4::profilebuild

namespace nj4::profilebuild {

// Lets the broad shape and the detail have penalties of their own. A sample of 0.80 where the base
// fit gives 0.75 leaves 0.05 for the detail fit, whose penalties then act on that remainder alone.
std::vector<double> fitGridOnBase(const std::vector<GridSample>& samples, const GridFitSettings& base,
                                  const GridFitSettings& detail) {
    // A base that is not coarser than the detail grid is ignored.
    if (base.finestSize >= detail.finestSize) return fitGrid(samples, detail);
    const std::vector<double> coarse = fitGrid(samples, base);
    std::vector<GridSample> left = samples;
    for (auto& s : left) s.value -= interpolateGrid(coarse.data(), base.finestSize, 1, s.at);
    std::vector<double> nodes = fitGrid(left, detail);
    // The base is brought to the detail grid's nodes so that the two sets of values can be added
    // one to one.
    const std::vector<double> under = refine(coarse, base.finestSize, detail.finestSize);
    for (std::size_t n = 0; n < nodes.size(); ++n) nodes[n] += under[n];
    return nodes;
}

}  // namespace nj4::profilebuild
