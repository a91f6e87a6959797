#include "gamut_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nj4::profilebuild {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kSmoothPasses = 10;     // per band or column of the boundary
constexpr double kSmoothAngle = 0.0;  // radians: only concave turns are smoothed
constexpr double kClipBeyond = 4.0;   // JAB distance kept beyond the boundary when clipping
constexpr double kWellInside = 0.9;   // fraction of the sampled chroma that surely prints

double hueOf(const nj4::Jab& p) {
    double h = std::atan2(p.bc, p.ac);
    return h < 0 ? h + kTwoPi : h;
}
}  // namespace

std::vector<SurfaceSample> sampleSurface(const PrinterSpace& space, int steps) {
    std::vector<SurfaceSample> out;
    out.reserve(std::size_t(8) * (steps + 1) * (steps + 1) * (steps + 1));
    for (int fixedAxis = 0; fixedAxis < 4; ++fixedAxis)
        for (double fixedValue : {0.0, 1.0})
            for (int a = 0; a <= steps; ++a)
                for (int b = 0; b <= steps; ++b)
                    for (int c = 0; c <= steps; ++c) {
                        Control p{};
                        const int free[3] = {(fixedAxis + 1) % 4, (fixedAxis + 2) % 4, (fixedAxis + 3) % 4};
                        p[fixedAxis] = fixedValue;
                        p[free[0]] = double(a) / steps;
                        p[free[1]] = double(b) / steps;
                        p[free[2]] = double(c) / steps;
                        out.push_back({p, space.jabAt(p)});
                    }
    return out;
}

ChromaLimit::ChromaLimit(const std::vector<SurfaceSample>& surface)
    : chroma_(std::size_t(kLightnessBins) * kHueBins, -1.0) {
    blackJ_ = 100.0;
    whiteJ_ = 0.0;
    for (const auto& s : surface) {
        if (s.jab.J < blackJ_) black_ = s.jab;
        blackJ_ = std::min(blackJ_, s.jab.J);
        whiteJ_ = std::max(whiteJ_, s.jab.J);
        const double C = std::hypot(s.jab.ac, s.jab.bc);
        const int j = std::clamp(static_cast<int>(std::lround(s.jab.J * kBinsPerJ)), 0, kLightnessBins - 1);
        const int h = static_cast<int>(hueOf(s.jab) / kTwoPi * kHueBins) % kHueBins;
        bin(j, h) = std::max(bin(j, h), C);
    }
    const int jBlack = std::clamp(static_cast<int>(std::ceil(blackJ_ * kBinsPerJ)), 0, kLightnessBins - 1);
    const int jWhite = std::clamp(static_cast<int>(std::floor(whiteJ_ * kBinsPerJ)), 0, kLightnessBins - 1);
    // Bins the samples missed: filled along hue from the nearest filled
    // neighbours on either side (wrapping), then along lightness.
    for (int j = 0; j < kLightnessBins; ++j) {
        std::vector<double> row(kHueBins);
        for (int h = 0; h < kHueBins; ++h) row[h] = bin(j, h);
        for (int h = 0; h < kHueBins; ++h) {
            if (row[h] >= 0) continue;
            int lo = 1, hi = 1;
            while (lo < kHueBins && row[(h - lo + kHueBins) % kHueBins] < 0) ++lo;
            while (hi < kHueBins && row[(h + hi) % kHueBins] < 0) ++hi;
            if (lo >= kHueBins) break;  // an empty row
            const double a = row[(h - lo + kHueBins) % kHueBins], b = row[(h + hi) % kHueBins];
            bin(j, h) = a + (b - a) * lo / double(lo + hi);
        }
    }
    for (int h = 0; h < kHueBins; ++h) {
        for (int j = 0; j < kLightnessBins; ++j) {
            if (j < jBlack || j > jWhite) {
                bin(j, h) = 0.0;
                continue;
            }
            if (bin(j, h) >= 0) continue;
            int lo = j - 1, hi = j + 1;
            while (lo >= jBlack && bin(lo, h) < 0) --lo;
            while (hi <= jWhite && bin(hi, h) < 0) ++hi;
            const double a = lo >= jBlack ? bin(lo, h) : 0.0, b = hi <= jWhite ? bin(hi, h) : 0.0;
            bin(j, h) = a + (b - a) * (j - lo) / double(hi - lo);
        }
    }
    // Each bin takes the largest chroma of its neighbours, so that the
    // interpolated limit does not cut the sharp ridges of the gamut (the
    // yellow cusp); a target slightly outside still inverts to the nearest
    // printable colour.
    sampled_ = chroma_;
    const std::vector<double>& sampled = sampled_;
    for (int j = jBlack; j <= jWhite; ++j)
        for (int h = 0; h < kHueBins; ++h) {
            double m = 0.0;
            for (int dj = -1; dj <= 1; ++dj)
                for (int dh = -1; dh <= 1; ++dh) {
                    const int jj = std::clamp(j + dj, jBlack, jWhite), hh = (h + dh + kHueBins) % kHueBins;
                    m = std::max(m, sampled[jj * kHueBins + hh]);
                }
            bin(j, h) = m;
        }
}

double ChromaLimit::maxChroma(double J, double hue) const { return interpolate(chroma_, J, hue); }

double ChromaLimit::interpolate(const std::vector<double>& bins, double J, double hue) {
    double g = std::clamp(J * kBinsPerJ, 0.0, double(kLightnessBins - 1));
    int j0 = std::min(static_cast<int>(g), kLightnessBins - 2);
    double fj = g - j0;
    double hh = std::fmod(hue, kTwoPi);
    if (hh < 0) hh += kTwoPi;
    double x = hh / kTwoPi * kHueBins - 0.5;  // bin centres at (h + 0.5)
    if (x < 0) x += kHueBins;
    int h0 = static_cast<int>(x) % kHueBins, h1 = (h0 + 1) % kHueBins;
    double fh = x - std::floor(x);
    auto at = [&](int j) { return bins[j * kHueBins + h0] * (1 - fh) + bins[j * kHueBins + h1] * fh; };
    return at(j0) * (1 - fj) + at(j0 + 1) * fj;
}

bool ChromaLimit::printable(const nj4::Jab& t) const {
    return t.J >= blackJ_ && t.J <= whiteJ_ && std::hypot(t.ac, t.bc) <= maxChroma(t.J, std::atan2(t.bc, t.ac));
}

// The nearest colour of the boundary at the target's hue, lightness and
// chroma weighed alike: (J, C) and the squared distance to it.
ChromaLimit::Nearest ChromaLimit::nearest(const nj4::Jab& target) const {
    const double C = std::hypot(target.ac, target.bc);
    const double hue = std::atan2(target.bc, target.ac);
    Nearest n{std::clamp(target.J, blackJ_, whiteJ_), 0.0, -1.0};
    const int jBlack = static_cast<int>(std::ceil(blackJ_ * kBinsPerJ));
    const int jWhite = static_cast<int>(std::floor(whiteJ_ * kBinsPerJ));
    for (int j = jBlack; j <= jWhite; ++j) {
        const double J = double(j) / kBinsPerJ, c = std::min(C, maxChroma(J, hue));
        const double d = (J - target.J) * (J - target.J) + (c - C) * (c - C);
        if (n.distance2 < 0 || d < n.distance2) n = {J, c, d};
    }
    n.distance2 = std::max(n.distance2, 0.0);
    return n;
}

double ChromaLimit::distanceOutside(const nj4::Jab& target) const {
    return printable(target) ? 0.0 : std::sqrt(nearest(target).distance2);
}

nj4::Jab ChromaLimit::clip(const nj4::Jab& target) const {
    if (printable(target)) return target;
    // Colours beyond the cusp (display yellow, the display's primaries)
    // land on it, the printer's own solid.
    const Nearest n = nearest(target);
    const double C = std::hypot(target.ac, target.bc);
    // A little of the way beyond the boundary is kept: the inversion then
    // takes the printable colour nearest to it, on the surface.
    const double beyond = std::sqrt(n.distance2);
    const double keep = beyond > kClipBeyond ? kClipBeyond / beyond : 1.0;
    const double J = n.J + (target.J - n.J) * keep, c = n.C + (C - n.C) * keep;
    nj4::Jab out{J, 0.0, 0.0};
    if (C > 0.0) {
        out.ac = target.ac * c / C;
        out.bc = target.bc * c / C;
    }
    return out;
}

bool ChromaLimit::wellInside(const nj4::Jab& t) const {
    return t.J >= blackJ_ && t.J <= whiteJ_ &&
           std::hypot(t.ac, t.bc) <= kWellInside * interpolate(sampled_, t.J, std::atan2(t.bc, t.ac));
}

nj4::GamutGrid gamutBoundary(const std::vector<SurfaceSample>& surface, double blackJ) {
    nj4::GamutGrid grid;
    nj4::ResetGamut(grid, 5.0);
    for (const auto& s : surface) nj4::AddGamutPoint(grid, s.jab);
    for (int h = 0; h < nj4::kGamutSteps; ++h) nj4::FillElevationGaps(grid, h, 100.0, blackJ);
    for (int e = 0; e < nj4::kGamutSteps; ++e) nj4::FillHueGaps(grid, e);
    grid.blackJ = blackJ;
    for (int e = 0; e < nj4::kGamutSteps; ++e)
        for (int pass = 0; pass < kSmoothPasses && nj4::SmoothHueBand(grid, e, kSmoothAngle); ++pass) {}
    for (int h = 0; h < nj4::kGamutSteps; ++h)
        for (int pass = 0; pass < kSmoothPasses && nj4::SmoothElevationColumn(grid, h, kSmoothAngle, blackJ); ++pass) {}
    return grid;
}

}  // namespace nj4::profilebuild
