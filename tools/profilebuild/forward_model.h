// The printer's forward model: CMYK ink amounts → measured colour.
//
// A regular grid over ink space (each axis after the curve that spaces the
// grid evenly in colour along that ink's ramp), fitted to the scattered
// measurements by regularised least squares: the data term pulls the
// multilinear interpolation of the grid towards every patch's L*a*b*, a
// curvature term keeps the grid smooth where there are no patches and lets it
// extrapolate to the corners of ink space. Solved coarse to fine with
// conjugate gradients.
#pragma once

#include "colour_math.h"
#include "measurements.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nj4::profilebuild {

constexpr int kModelInks = 4;                         // C, M, Y, K
using InkFractions = std::array<double, kModelInks>;  // ink fractions 0..1 in the order C, M, Y, K

// The model is fitted on two scales (see fitGridOnBase): a coarse grid for
// the printer's broad behaviour, a finer one for the detail it leaves.
struct FitOptions {
    int gridSize = 9;              // nodes per ink axis of the finest grid
    double smoothness = 1e-2;      // weight of its curvature term
    int baseGridSize = 5;          // nodes per ink axis of the coarse grid (≥ gridSize: one grid)
    double baseSmoothness = 3e-3;  // weight of its curvature term
    // ... and of its slopes, relative to that: where no patch holds the
    // coarse grid (a corner of ink space, a mix under full black that the
    // chart leaves out) it then levels off towards its neighbours rather
    // than running on at the slope it had where the patches were.
    double baseTension = 0.05;
    // The finer grid's curvature along black weighs this much more: charts
    // sample black coarsely (often only 0, 20 ... 100, a few mixes under
    // full black), and the detail of a dark colour is then better taken from
    // its neighbours at the same black than bent in from lighter ones.
    double blackStiffness = 10.0;
    int threads = 0;  // 0 = hardware threads
};

class ForwardModel {
public:
    // Needs at least kMinPatches patches with the paper white (all inks 0)
    // among them; throws MeasurementError otherwise.
    static constexpr int kMinPatches = 20;
    static ForwardModel fit(const std::vector<Patch>& patches, const FitOptions& options = {});

    Vec3 lab(const InkFractions& inks) const;  // L*a*b* against D50, as the measurements
    Vec3 xyz(const InkFractions& inks) const;  // absolute XYZ, Y of a perfect white = 100
    // XYZ relative to the paper: Y of the paper = 1, X and Z keep the paper's colour.
    Vec3 printXyz(const InkFractions& inks) const;
    const Vec3& paperXyz() const { return paper_; }  // measured paper white (Y of a perfect white = 100)
    Vec3 paperWhite() const;                         // the paper white with Y = 1

    int gridSize() const { return size_; }

    // A model file: binary, little-endian, written atomically.
    void save(const std::filesystem::path& file) const;
    std::string bytes() const;  // the file image
    // The build identifier the model shares with its profile (empty: none).
    const std::string& buildId() const { return buildId_; }
    void setBuildId(std::string id) { buildId_ = std::move(id); }
    static ForwardModel load(const std::filesystem::path& file);

private:
    double shape(int axis, double x) const;
    int size_ = 0;
    std::array<std::vector<double>, kModelInks> shaping_;  // samples of each axis curve at 0, 1/256, ... 1
    std::vector<float> nodes_;                             // size^4 × 3 (L*, a*, b*)
    std::string buildId_;
    Vec3 paper_{};
};

}  // namespace nj4::profilebuild
