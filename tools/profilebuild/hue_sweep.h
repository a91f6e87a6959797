// Checks along a hue sweep (a row of the sample chart whose source hue runs
// once round the circle): where the print's hue stands still while the
// source's moves on (plateaus), leaps (jumps) or runs backwards (reversals),
// where its lightness or chroma rises or falls in a narrow line the source
// does not have (ridges), and the mean hue error.
#pragma once

#include <vector>

#include "colour_math.h"

namespace nj4::profilebuild {

struct HueRun {
    int first = 0, last = 0;   // samples
    double sourceDegrees = 0;  // source hue covered
    double printDegrees = 0;   // print hue covered
};

// A narrow line of the print's lightness or chroma: at `sample` the print
// stands `excess` above (or, negative, below) the mean of its two sides a
// few degrees of source hue away, more than the source does there.
struct Ridge {
    int first = 0, last = 0;  // samples
    char what = 'L';          // 'L' lightness, 'C' chroma
    double excess = 0;        // the largest, in L* or C*ab
};

struct SweepCheck {
    int samples = 0;
    double meanHueError = 0, maxHueError = 0;  // degrees
    std::vector<HueRun> plateaus, jumps, reversals;
    std::vector<Ridge> ridges;
    double collapsedDegrees = 0;  // source hue inside plateaus
};

struct SweepLimits {
    double plateauSource = 10.0;  // a plateau: at least this much source hue ...
    double plateauPrint = 3.0;    // ... printed within less than this
    double jumpSource = 2.0;      // a jump: the print's hue moves more than jumpPrint ...
    double jumpPrint = 8.0;       // ... while the source's moves at most jumpSource
    double jumpGain = 3.0;        // (and more than this many times the source's move)
    double reversal = 3.0;        // a reversal: the print's hue falls back this far
    double ridgeSide = 6.0;       // a ridge: the sides this many degrees of source hue away ...
    double wideRidgeSide = 0.0;   // (and, if not 0, a broad band: its sides this far away)
    double ridgeLightness = 2.5;  // ... and the print this much lighter or darker than the source ...
    double ridgeChroma = 5.0;     // ... or this much more chromatic
    double minChroma = 10.0;      // samples of lower chroma (either side) are left out
    int smoothing = 7;            // samples either side averaged first (the halftone's grain)
};

// source and print: the same samples along the sweep, in order.
SweepCheck checkHueSweep(const std::vector<Vec3>& source, const std::vector<Vec3>& print,
                         const SweepLimits& limits = {});

}  // namespace nj4::profilebuild
