// Filling the 65^3 grid of every table, on worker threads when asked: each
// slice of the first axis is computed by one worker into its own entries, so
// the tables do not depend on the number of threads; the calling thread
// reports the progress in slice order and keeps windows responsive.
#pragma once

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/profile/ink_processing.h"
#include "Drivers/separation/grid_points.h"
#include "Drivers/separation/table_progress.h"

namespace nj4 {

enum class GridMode {
    Lab,            // (i, j, k) = L* 100i/64, a* 4j - 128, b* 4k - 128 through the profile
    RgbProfile,     // (i, j, k) = R, G, B = min(4i, 255) ... through the profile
    RgbComplement,  // the plain complement: cyan = 255 - red and so on, as direct inks
};

// Every grid point of the tables of channels below inkCount; the bar shows
// i * 100 / 64 and the steps 0..64 come in order. Rethrows the first failure
// of a worker after all have stopped.
void BuildGrid(SeparationState& s, int inkCount, GridMode mode, const ColourCore& core, const InkConverter& inks,
               TableBuildProgress& progress, int threads);

// The no-ink result of direct amounts 0, 0, 0 at white: Lab (64, 32, 32);
// RGB the eight points with every coordinate 63 or 64.
void WhiteFixUp(SeparationState& s, int inkCount, bool lab, const InkConverter& inks);

// OSTRANDRIP_THREADS when it is a positive number, else the machine's cores.
int TableBuildThreads();

}  // namespace nj4
