/*
 * Finds the hue shift of each gamut mapping anchor that brings six display hues onto six printer
 * hues. Both solvers express the needed turns in parameter units and read them at the anchors with
 * sampledTurns(). interpolatedHueShifts() stops there, while alignedHueShifts() goes on correcting
 * anchors until each primary gets its turn. A result that fails a check is replaced by all zeros,
 * never returned in part.
 */
#include "primary_alignment.h"
#include "Drivers/Gamut/color_geometry.h"

#include "Drivers/Gamut/gamut_transform.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nj4::profilebuild {
namespace {

constexpr double kTwoPi = 2 * kPi;
constexpr int kMaxSweeps = 200;
constexpr double kSolved = 1e-12;  // hue shift parameter left over at a primary

double hueOf(const Jab& p) { return std::atan2(p.bc, p.ac); }

double wrapTurn(double a)  // [0, 2 pi)
{
    // fmod keeps the sign of its argument, so a negative angle needs one full turn added.
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

double wrapHalfTurn(double a)  // (-pi, pi]
{
    a = wrapTurn(a);
    // Gives the shorter way round: 350 degrees becomes -10.
    return a > kPi ? a - kTwoPi : a;
}

GmaSettings withShifts(const GmaSettings& g, const HueShifts& s) {
    GmaSettings out = g;
    for (int n = 0; n < kGmaAnchorCount; ++n) out.anchors[n].params[kParamHueShift] = s[n];
    return out;
}

// Weight of each anchor's shift in the interpolated shift at `hue`.
HueShifts anchorWeights(const GmaSettings& g, double hue) {
    // Probes HueParameter() with one anchor at 1 and the rest at 0, so its interpolation rule is
    // not repeated here. The solve depends on the interpolated shift being a linear blend of the
    // anchor values.
    HueShifts w{};
    for (int n = 0; n < kGmaAnchorCount; ++n) {
        HueShifts unit{};
        unit[n] = 1;
        w[n] = HueParameter(withShifts(g, unit), kParamHueShift, hue);
    }
    return w;
}

// The turn each primary needs (parameter units), as a piecewise linear
// function of hue through the primaries, read at each anchor: the start of
// the solve below.
HueShifts sampledTurns(const GmaSettings& g, const PrimaryHues& display, const PrimaryHues& turn) {
    std::array<int, kPrimaries> order;
    std::iota(order.begin(), order.end(), 0);
    // Neighbours in `order` are neighbours in hue; the modulo below closes the circle from the
    // last back to the first.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return display[a] < display[b]; });
    HueShifts s{};
    for (int n = 0; n < kGmaAnchorCount; ++n) {
        const double a = wrapTurn(g.anchors[n].hue);
        for (int k = 0; k < kPrimaries; ++k) {
            const int lo = order[k], hi = order[(k + 1) % kPrimaries];
            const double from = display[lo], span = wrapTurn(display[hi] - from);
            const double into = wrapTurn(a - from);
            // A zero span, two primaries at one hue, is passed over and never divides. For hues 40
            // and 100 degrees with turns 0.2 and 0.5, an anchor at 60 gets 0.2 + 0.3 * 20 / 60 =
            // 0.3.
            if (span > 0 && into <= span) {
                s[n] = turn[lo] + (turn[hi] - turn[lo]) * into / span;
                break;
            }
        }
    }
    return s;
}

// Shifted hues keep their order: every anchor span still turns forwards.
bool keepsOrder(const GmaSettings& g, const HueShifts& s) {
    for (int n = 0; n < kGmaAnchorCount; ++n) {
        const int m = (n + 1) % kGmaAnchorCount;
        const double span = wrapTurn(g.anchors[m].hue - g.anchors[n].hue);
        // Shifts are in units of kHueShiftRange. With a range of 50 degrees, anchors 30 degrees
        // apart with shifts 0.4 and -0.3 end at 30 - 35 = -5, so their order is lost.
        if (span + (s[m] - s[n]) * kHueShiftRange <= 0) return false;
    }
    return true;
}

}  // namespace

PrimaryHues displayPrimaryHues(const ColorState& colour) {
    constexpr int kRgb[kPrimaries][3] = {{255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                                         {0, 255, 255}, {0, 0, 255},   {255, 0, 255}};
    PrimaryHues h{};
    for (int i = 0; i < kPrimaries; ++i) h[i] = hueOf(RGB_To_JAB(colour, kRgb[i][0], kRgb[i][1], kRgb[i][2]));
    return h;
}

PrimaryHues printerPrimaryHues(const PrinterSpace& space) {
    // Same order as the display colours above, since the solvers pair the two lists by index: red
    // with M+Y, yellow with Y and so on.
    constexpr Control kInks[kPrimaries] = {{0, 1, 1, 0}, {0, 0, 1, 0}, {1, 0, 1, 0},
                                           {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    PrimaryHues h{};
    for (int i = 0; i < kPrimaries; ++i) h[i] = hueOf(space.jabAt(kInks[i]));
    return h;
}

HueShifts interpolatedHueShifts(const GmaSettings& g, const PrimaryHues& display, const PrimaryHues& printer) {
    PrimaryHues at{}, turn{};
    for (int i = 0; i < kPrimaries; ++i) {
        at[i] = wrapTurn(display[i]);
        turn[i] = wrapHalfTurn(printer[i] - display[i]) / kHueShiftRange;
        // One primary out of range gives up all the shifts, not just its own.
        if (std::abs(turn[i]) >= 1) return {};
    }
    const HueShifts s = sampledTurns(g, at, turn);
    return keepsOrder(g, s) ? s : HueShifts{};
}

std::pair<double, double> hueShiftGains(const GmaSettings& g) {
    // Both start at 1, so `lo` never exceeds 1 and `hi` never falls below it. With a range of 50
    // degrees, a 40 degree span whose shifts differ by 0.2 grows by 10 and has a gain of 50 / 40 =
    // 1.25.
    double lo = 1, hi = 1;
    for (int n = 0; n < kGmaAnchorCount; ++n) {
        const int m = (n + 1) % kGmaAnchorCount;
        const double span = wrapTurn(g.anchors[m].hue - g.anchors[n].hue);
        if (span <= 0) continue;
        const double gain =
            (span + (g.anchors[m].params[kParamHueShift] - g.anchors[n].params[kParamHueShift]) * kHueShiftRange) /
            span;
        lo = std::min(lo, gain);
        hi = std::max(hi, gain);
    }
    return {lo, hi};
}

HueShifts alignedHueShifts(const GmaSettings& g, const PrimaryHues& display, const PrimaryHues& printer) {
    PrimaryHues at{}, turn{};
    for (int i = 0; i < kPrimaries; ++i) {
        at[i] = wrapTurn(display[i]);
        turn[i] = wrapHalfTurn(printer[i] - display[i]) / kHueShiftRange;
        if (std::abs(turn[i]) >= 1) return {};
    }
    // Each primary's shift is a blend of its two anchors; correct the nearer
    // one until every primary gets its turn (the nearer anchor weighs at
    // least half, so the sweeps settle quickly).
    HueShifts s = sampledTurns(g, at, turn);
    std::array<HueShifts, kPrimaries> weights;
    for (int i = 0; i < kPrimaries; ++i) weights[i] = anchorWeights(g, at[i]);
    // Any value above kSolved will do; it only lets the first sweep run.
    double left = 1;
    for (int sweep = 0; sweep < kMaxSweeps && left > kSolved; ++sweep) {
        left = 0;
        for (int i = 0; i < kPrimaries; ++i) {
            const HueShifts& w = weights[i];
            double now = 0;
            for (int n = 0; n < kGmaAnchorCount; ++n) now += w[n] * s[n];
            const int near = static_cast<int>(std::max_element(w.begin(), w.end()) - w.begin());
            const double error = turn[i] - now;
            // Puts primary i exactly right by moving one anchor: an error of 0.04 at weight 0.8
            // moves it by 0.05. That can disturb another primary sharing the anchor, hence the
            // repeated sweeps.
            s[near] += error / w[near];
            // Records the error found before the correction, so the loop settles only after a
            // sweep that found all primaries already in place.
            left = std::max(left, std::abs(error));
        }
    }
    if (left > kSolved || !keepsOrder(g, s)) return {};
    // Dividing by a weight below 1 can push an anchor out of range even though each turn was
    // within it.
    for (double v : s)
        if (std::abs(v) >= 1) return {};
    return s;
}

}  // namespace nj4::profilebuild
