// A soft proof of a printer file: the proof picture's colours (one per
// cell) and, against the source picture the file was ripped from, how far
// the print lies from it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/profilebuild/forward_model.h"
#include "tools/profilebuild/hue_sweep.h"
#include "tools/profilebuild/printable_test.h"
#include "tools/proof/eye_filter.h"
#include "tools/proof/ink_coverage.h"
#include "tools/proof/proof_colour.h"

namespace nj4::proof {

using profilebuild::HueRun;
using profilebuild::PrintableTest;
using profilebuild::SweepCheck;

struct DifferenceStats {
    int pixels = 0;
    double mean = 0, p95 = 0, max = 0;  // CIEDE2000
    double meanLightness = 0;           // mean L* of the print minus the source
    double meanChroma = 0;              // mean C*ab of the print minus the source
};

struct ProofComparison {
    DifferenceStats printable, reachable, all;
    bool hasReachable = false;  // only the eye's proof tells them apart
    struct Sweep {
        std::string name;
        SweepCheck check;
    };
    std::vector<Sweep> sweeps;  // for the sample chart
};

// A picture of Lab colours, one per cell, rows top-down.
struct LabPicture {
    int width = 0, height = 0;
    std::vector<Vec3> lab;
    const Vec3& at(int x, int y) const { return lab[std::size_t(y) * width + x]; }
};

// The print's colour of each cell, its coverage averaged over `radius`
// cells round it (the footprint the eye sees as one colour).
LabPicture proofColours(const CoverageGrid& grid, const profilebuild::ForwardModel& model, int radius);

// The source picture (8-bit sRGB, width x height x 3) in Lab, each pixel the
// mean over the same footprint as the proof.
LabPicture sourceColours(const std::vector<std::uint8_t>& rgb, int width, int height, int radius);

// The same two pictures as the eye sees them from a viewing distance, the
// picture having `samplesPerDegree` cells per degree of visual angle there
// (see eye_filter.h), the eye's blur working on linear light (XYZ). The
// printer model gives the colour of an area's mean coverage, so the print's
// colour at a cell is that of its coverage spread over `spreadCells` (the
// standard deviation of the light's spread in the paper); the source is
// taken as it is.
LabPicture proofColoursSeen(const CoverageGrid& grid, const profilebuild::ForwardModel& model, double samplesPerDegree,
                            double spreadCells);
LabPicture sourceColoursSeen(const std::vector<std::uint8_t>& rgb, int width, int height, double samplesPerDegree);

// Which pixels an eye sees made of colours the printer reaches: the pixel's
// own colour is printable (`printable`, one per pixel) and the unprintable
// colours round it weigh less than `share` in each of the eye's channels at
// `samplesPerDegree`. A seen colour that mixes in an unprintable neighbour
// (a grey gap beside a clipped patch) cannot be printed either.
std::vector<bool> reachableSeen(const std::vector<bool>& printable, int width, int height, double samplesPerDegree,
                                double share);

DifferenceStats compare(const LabPicture& source, const LabPicture& print, const std::vector<bool>* only = nullptr);

// Where the print differs from the source: an RGB picture (3 bytes a pixel)
// whose level is the pixel's CIEDE2000 times kErrorMapLevelsPerUnit (full
// from 25.5 on), grey where the source colour is printable (`printable`),
// red where it is not.
inline constexpr double kErrorMapLevelsPerUnit = 10.0;
std::vector<std::uint8_t> errorMap(const LabPicture& source, const LabPicture& print,
                                   const std::vector<bool>& printable);

// Rows of the sample chart's hue sweeps when `rgb` is the sample chart, else
// none: a few rows round the tints (a quarter down the hue field), the
// saturated hues (half way) and the shades (three quarters).
struct SweepRows {
    const char* name;
    int first, last;
};
std::vector<SweepRows> sampleChartSweepRows(const std::vector<std::uint8_t>& rgb, int width, int height);

// The mean of rows [first, last] of a Lab picture, one colour per column.
std::vector<Vec3> rowMean(const LabPicture& picture, int first, int last);

std::string describe(const ProofComparison& c);

}  // namespace nj4::proof
