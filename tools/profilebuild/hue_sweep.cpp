#include "hue_sweep.h"

#include <algorithm>
#include <cmath>

namespace nj4::profilebuild {

namespace {

// Hues made continuous along the sweep (no wrap at 360).
std::vector<double> unwrapped(const std::vector<double>& hues) {
    std::vector<double> out(hues.size());
    double offset = 0;
    for (std::size_t i = 0; i < hues.size(); ++i) {
        if (i) {
            const double step = hues[i] + offset - out[i - 1];
            if (step > 180) offset -= 360;
            if (step < -180) offset += 360;
        }
        out[i] = hues[i] + offset;
    }
    return out;
}

double hueDifference(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

std::vector<HueRun> plateaus(const std::vector<double>& s, const std::vector<double>& p, const SweepLimits& lim) {
    std::vector<HueRun> out;
    const int n = int(s.size());
    for (int i = 0; i < n;) {
        double lo = p[i], hi = p[i];
        int j = i;
        while (j + 1 < n && std::max(hi, p[j + 1]) - std::min(lo, p[j + 1]) < lim.plateauPrint) {
            ++j;
            lo = std::min(lo, p[j]);
            hi = std::max(hi, p[j]);
        }
        if (std::fabs(s[j] - s[i]) >= lim.plateauSource) {
            out.push_back({i, j, std::fabs(s[j] - s[i]), hi - lo});
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

std::vector<HueRun> jumps(const std::vector<double>& s, const std::vector<double>& p, const SweepLimits& lim) {
    std::vector<HueRun> out;
    const int n = int(s.size());
    for (int i = 0; i + 1 < n; ++i) {
        int j = i + 1;
        while (j + 1 < n && std::fabs(s[j + 1] - s[i]) <= lim.jumpSource) ++j;
        const double moved = std::fabs(p[j] - p[i]);
        if (moved > std::max(lim.jumpPrint, lim.jumpGain * std::fabs(s[j] - s[i]))) {
            if (!out.empty() && out.back().last >= i) {  // one leap seen from several starts
                out.back().last = j;
                out.back().printDegrees = std::max(out.back().printDegrees, moved);
            } else {
                out.push_back({i, j, std::fabs(s[j] - s[i]), moved});
            }
        }
    }
    return out;
}

std::vector<HueRun> reversals(const std::vector<double>& s, const std::vector<double>& p, const SweepLimits& lim) {
    std::vector<HueRun> out;
    const double direction = s.back() >= s.front() ? 1.0 : -1.0;
    int peak = 0;
    for (int i = 1; i < int(p.size()); ++i) {
        const double back = direction * (p[peak] - p[i]);
        if (back < 0) {
            peak = i;
        } else if (back >= lim.reversal) {
            out.push_back({peak, i, std::fabs(s[i] - s[peak]), back});
            peak = i;
        }
    }
    return out;
}

// The sample `degrees` of source hue away from i (forward or back), or -1.
int sideOf(const std::vector<double>& s, int i, double degrees, int direction) {
    for (int j = i + direction; j >= 0 && j < int(s.size()); j += direction)
        if (std::fabs(s[j] - s[i]) >= degrees) return j;
    return -1;
}

// Narrow lines of lightness (L*) or chroma (C*ab) in the print that the
// source does not have: a sample's height above the mean of its sides,
// print minus source. `value` gives the L* or C* of a kept sample.
template <class Value>
void ridges(const std::vector<double>& s, Value source, Value print, char what, double limit, double side,
            std::vector<Ridge>& out) {
    for (int i = 0; i < int(s.size()); ++i) {
        const int a = sideOf(s, i, side, -1), b = sideOf(s, i, side, +1);
        if (a < 0 || b < 0) continue;
        auto height = [&](Value v) { return v(i) - 0.5 * (v(a) + v(b)); };
        // A line is the print's own rise or fall, beyond the source's there
        // (a print that follows a source's peak only part of the way, as a
        // gamut boundary makes it, draws none).
        // Chroma only counts upwards: the printer's own gamut dips between
        // its primaries (its blue is duller than its cyan and magenta).
        // The difference from the source must stand out from both sides (a
        // sample beside a line, below one side only, is none).
        const double own = height(print), excess = own - height(source);
        auto over = [&](int side) { return (print(i) - source(i)) - (print(side) - source(side)); };
        if (std::fabs(excess) < limit || own * excess <= 0 || (what == 'C' && excess < 0)) continue;
        if (over(a) * excess <= 0 || over(b) * excess <= 0) continue;
        if (!out.empty() && out.back().what == what && out.back().last >= a && out.back().excess * excess > 0) {
            out.back().last = i;  // one line seen from several samples
            if (std::fabs(excess) > std::fabs(out.back().excess)) out.back().excess = excess;
        } else {
            out.push_back({i, i, what, excess});
        }
    }
}

// One line seen at both scales (or by overlapping runs) is one ridge.
std::vector<Ridge> merged(std::vector<Ridge> list) {
    std::sort(list.begin(), list.end(),
              [](const Ridge& a, const Ridge& b) { return a.what != b.what ? a.what < b.what : a.first < b.first; });
    std::vector<Ridge> out;
    for (const Ridge& r : list) {
        if (!out.empty() && out.back().what == r.what && out.back().excess * r.excess > 0 &&
            r.first <= out.back().last) {
            out.back().last = std::max(out.back().last, r.last);
            if (std::fabs(r.excess) > std::fabs(out.back().excess)) out.back().excess = r.excess;
        } else {
            out.push_back(r);
        }
    }
    return out;
}

std::vector<Vec3> smoothed(const std::vector<Vec3>& line, int radius) {
    std::vector<Vec3> out(line.size());
    const int n = int(line.size());
    for (int i = 0; i < n; ++i) {
        const int a = std::max(0, i - radius), b = std::min(n - 1, i + radius);
        for (int k = a; k <= b; ++k)
            for (int c = 0; c < 3; ++c) out[i][c] += line[k][c];
        for (int c = 0; c < 3; ++c) out[i][c] /= double(b - a + 1);
    }
    return out;
}

}  // namespace

SweepCheck checkHueSweep(const std::vector<Vec3>& sourceLine, const std::vector<Vec3>& printLine,
                         const SweepLimits& lim) {
    const auto source = smoothed(sourceLine, lim.smoothing), print = smoothed(printLine, lim.smoothing);
    std::vector<double> sh, ph;
    std::vector<Vec3> kept[2];  // source, print
    SweepCheck check;
    for (std::size_t i = 0; i < std::min(source.size(), print.size()); ++i) {
        if (chroma(source[i]) < lim.minChroma || chroma(print[i]) < lim.minChroma) continue;
        sh.push_back(hueDegrees(source[i]));
        ph.push_back(hueDegrees(print[i]));
        kept[0].push_back(source[i]);
        kept[1].push_back(print[i]);
        const double e = hueDifference(sh.back(), ph.back());
        check.meanHueError += e;
        check.maxHueError = std::max(check.maxHueError, e);
    }
    check.samples = int(sh.size());
    if (sh.size() < 2) return check;
    check.meanHueError /= double(sh.size());
    const auto s = unwrapped(sh), p = unwrapped(ph);
    check.plateaus = plateaus(s, p, lim);
    check.jumps = jumps(s, p, lim);
    check.reversals = reversals(s, p, lim);
    auto lightness = [&](int side) { return [&kept, side](int i) { return kept[side][i][0]; }; };
    auto chromaOf = [&](int side) { return [&kept, side](int i) { return chroma(kept[side][i]); }; };
    for (double side : {lim.ridgeSide, lim.wideRidgeSide}) {
        if (side <= 0) continue;
        ridges(s, lightness(0), lightness(1), 'L', lim.ridgeLightness, side, check.ridges);
        ridges(s, chromaOf(0), chromaOf(1), 'C', lim.ridgeChroma, side, check.ridges);
    }
    check.ridges = merged(std::move(check.ridges));
    for (const auto& r : check.plateaus) check.collapsedDegrees += r.sourceDegrees;
    return check;
}

}  // namespace nj4::profilebuild
