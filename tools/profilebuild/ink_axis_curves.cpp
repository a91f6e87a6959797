#include "ink_axis_curves.h"

#include "colour_math.h"

#include <algorithm>
#include <map>

namespace nj4::profilebuild {

namespace {

// Every step along the ramp counts at least this much, so that the curve
// rises strictly even where two levels measure alike.
constexpr double kMinStep = 1e-3;
constexpr int kRampInks = 4;

bool printsOnly(const Patch& p, int ink) {
    for (int a = 0; a < kRampInks; ++a)
        if (a != ink && p.ink[a] != 0.0) return false;
    return true;
}

// Mean L*a*b* of the ramp's patches at each ink fraction (duplicates averaged).
std::map<double, Vec3> rampColours(const std::vector<Patch>& patches, int ink) {
    std::map<double, std::pair<Vec3, int>> sums;
    for (const auto& p : patches) {
        if (!printsOnly(p, ink)) continue;
        auto& [sum, count] = sums[p.ink[ink] / 100.0];
        for (int c = 0; c < 3; ++c) sum[c] += p.lab[c];
        ++count;
    }
    std::map<double, Vec3> ramp;
    for (const auto& [x, s] : sums) ramp[x] = {s.first[0] / s.second, s.first[1] / s.second, s.first[2] / s.second};
    return ramp;
}

}  // namespace

std::vector<double> inkAxisCurve(const std::vector<Patch>& patches, int ink, int samples) {
    std::vector<double> curve(samples);
    for (int i = 0; i < samples; ++i) curve[i] = double(i) / (samples - 1);
    const std::map<double, Vec3> ramp = rampColours(patches, ink);
    if (ramp.size() < 3 || ramp.begin()->first != 0.0 || ramp.rbegin()->first < 0.5) return curve;

    // Colour distance travelled from the paper to each level of the ramp.
    std::vector<double> level, travelled;
    for (const auto& [x, lab] : ramp) {
        travelled.push_back(
            level.empty() ? 0.0 : travelled.back() + std::max(deltaE76(ramp.at(level.back()), lab), kMinStep));
        level.push_back(x);
    }
    // A ramp that stops short of the solid goes on at its last slope.
    const std::size_t last = level.size() - 1;
    const double slope = (travelled[last] - travelled[last - 1]) / (level[last] - level[last - 1]);
    const double total = travelled[last] + slope * (1.0 - level[last]);

    for (double& x : curve) {
        const std::size_t j =
            std::clamp<std::size_t>(std::upper_bound(level.begin(), level.end(), x) - level.begin(), 1, last);
        const double d =
            travelled[j - 1] + (travelled[j] - travelled[j - 1]) * (x - level[j - 1]) / (level[j] - level[j - 1]);
        x = d / total;
    }
    return curve;
}

}  // namespace nj4::profilebuild
