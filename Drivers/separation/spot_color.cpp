/*
 * Converts one Lab colour to inks through the job's profile and overwrites the block of table
 * entries around an RGB colour with the result. The conversion needs the profile loaded with its
 * ink table and the gamut mapping off, so both are set up first. The restore step then puts the
 * flag, the settings and the table-less profile back, on success and on failure alike.
 */
#include "Drivers/separation/spot_color.h"

#include <algorithm>

namespace nj4 {

namespace {

constexpr int kMaxValue = 255;

// The grid points ((v + 2) / 4) that the values within radius of centre and
// inside 0..255 reach: one contiguous range, empty when first > last.
struct GridRange {
    int first = 0;
    int last = -1;
};

GridRange reachedPoints(int centre, int radius) {
    const int lo = std::max(centre - radius, 0);
    const int hi = std::min(centre + radius, kMaxValue);
    if (radius < 0 || lo > hi) return {};
    // Rounds to the nearest of the 65 points: 1 gives 0, 2 gives 1 and 255 gives 64. Centre 100
    // with radius 3 covers 97..103 and so reaches points 24..26.
    return {(lo + 2) / 4, (hi + 2) / 4};
}

}  // namespace

void InsertSpotColor(SeparationState& s, ProfileState& profile, ColourCore& core, const TableJob& job,
                     GmaSettings& jobGma, int R, int G, int B, int radius, int L, int a, int b) {
    if (!s.hasTables()) return;
    const std::uint8_t wasDisabled = jobGma.disabled;
    const auto restore = [&] {
        jobGma.disabled = wasDisabled;
        ApplyGmaSettings(core, jobGma);
        LoadProfile(profile, core, job.profileName, false, 0.0, job.hostProgramFolder);
        // Rebuilt after the reload so that the state's converter follows the curves the profile
        // now holds.
        s.inks = InkConverter(profile.curves, profile.ucr);
    };
    try {
        LoadProfile(profile, core, job.profileName, true, 0.0, job.hostProgramFolder);
        jobGma.disabled = 1;
        ApplyGmaSettings(core, jobGma);
        const GridInks inks = ProfileGridPoint(core, InkConverter(profile.curves, profile.ucr), L, a, b, true);
        const GridRange ri = reachedPoints(R, radius);
        const GridRange rj = reachedPoints(G, radius);
        const GridRange rk = reachedPoints(B, radius);
        for (int i = ri.first; i <= ri.last; ++i)
            for (int j = rj.first; j <= rj.last; ++j)
                for (int k = rk.first; k <= rk.last; ++k) StoreGridPoint(s, s.SeparationInks, GridIndex(i, j, k), inks);
    } catch (...) {
        jobGma.disabled = wasDisabled;
        try {
            restore();
        } catch (...) {
            // the first failure is the one to report
        }
        throw;
    }
    restore();
}

}  // namespace nj4
