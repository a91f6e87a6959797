/*
 * Scores a gamut-mapping record by sending a fixed set of colours through it. The constructor
 * builds the transform state and works out each sample's target Lab and printability once, since
 * neither depends on the record. A judgement installs the record with use(); printedNow() then
 * carries each RGB colour through inks and printer model to Lab, and the differences from the
 * targets are reduced to figures and one weighted score. judge() and printed() are const but
 * change the state behind core_, so one judge must not serve two threads at once.
 */
#include "gma_judge.h"

#include "hue_sweep.h"
#include "model_check.h"
#include "primary_alignment.h"

#include "Drivers/Gamut/source_gamut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace nj4::profilebuild {

namespace {

constexpr int kCubeSteps = 9;   // RGB cube samples per axis
constexpr int kGreySteps = 52;  // grey ramp samples (every fifth level)
constexpr int kSweepSamples = 360;
constexpr double kSweepRows[] = {0.25, 0.5, 0.75};  // tints, saturated hues, shades

// Rounds to the nearest level, halves upwards: step 4 of the cube's 0 to 8 gives 0.5 * 255 =
// 127.5, which becomes 128.
std::uint8_t byte(double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// The sample chart's hue field: fully saturated hue h in [0, 1) at row v,
// white at v = 0, black at v = 1.
std::array<double, 3> chartHue(double h, double v) {
    const double k[3] = {5.0, 3.0, 1.0};
    std::array<double, 3> c{};
    for (int i = 0; i < 3; ++i) {
        const double t = std::fmod(k[i] + h * 6.0, 6.0);
        // A channel is 1 while t is 0 or at least 4, 0 for t from 1 to 3, and a ramp between. At h
        // = 0 the t values are 5, 3 and 1, giving red (1, 0, 0); at h = 1/6 they are 0, 4 and 2,
        // giving yellow (1, 1, 0).
        c[i] = 1.0 - std::max(0.0, std::min({t, 4.0 - t, 1.0}));
        // Row 0.25 moves each channel halfway to white, 0.5 leaves it alone and 0.75 halves it.
        c[i] = v < 0.5 ? 1.0 + (c[i] - 1.0) * v * 2.0 : c[i] * (1.0 - (v - 0.5) * 2.0);
    }
    return c;
}

// The display primaries and the inks of the printer's solid for each (C, M, Y).
constexpr std::uint8_t kPrimaryRgb[6][3] = {{255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                                            {0, 255, 255}, {0, 0, 255},   {255, 0, 255}};
// Row i belongs to row i of kPrimaryRgb, so the two tables must keep the same order: red pairs
// with {0, 1, 1}, magenta and yellow without cyan.
constexpr bool kSolidInks[6][3] = {{0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

}  // namespace

GmaJudge::GmaJudge(const PrinterSpace& space, const ChromaLimit& limit, const nj4::GamutGrid& printer,
                   const std::vector<std::uint8_t>& inkTableFile)
    : space_(space), core_(std::make_unique<nj4::ColourCore>()) {
    nj4::ColourCore& core = *core_;
    core.gamut.printer = printer;
    nj4::BuildSourceGamut(core.colour, core.gamut);
    core.gma.lcMap = true;
    // The size test guards the copies below: a shorter file leaves the ink table marked as neither
    // loaded nor valid, and its bytes are not read.
    core.inks.loaded = core.inks.valid = inkTableFile.size() >= nj4::kInkHeaderBytes + nj4::kInkTableEntriesBytes;
    if (core.inks.valid) {
        std::memcpy(core.inks.header.data(), inkTableFile.data(), nj4::kInkHeaderBytes);
        core.inks.entries.assign(inkTableFile.begin() + nj4::kInkHeaderBytes, inkTableFile.end());
    }

    const PrintableTest gamut(space, limit);
    auto sample = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        Sample s{{r, g, b}, {}, false};
        s.lab = srgbToLab(s.rgb);
        s.printable = gamut.printable(s.lab);
        return s;
    };
    for (int r = 0; r < kCubeSteps; ++r)
        for (int g = 0; g < kCubeSteps; ++g)
            for (int b = 0; b < kCubeSteps; ++b) {
                auto level = [](int i) { return byte(double(i) / (kCubeSteps - 1)); };
                cube_.push_back(sample(level(r), level(g), level(b)));
            }
    for (int i = 0; i < kGreySteps; ++i) {
        const std::uint8_t v = byte(double(i) / (kGreySteps - 1));
        greys_.push_back(sample(v, v, v));
    }
    for (double v : kSweepRows) {
        std::vector<Sample> line;
        for (int i = 0; i < kSweepSamples; ++i) {
            const auto c = chartHue(double(i) / kSweepSamples, v);
            line.push_back(sample(byte(c[0]), byte(c[1]), byte(c[2])));
        }
        sweeps_.push_back(std::move(line));
    }
}

GmaJudge::~GmaJudge() = default;

// Must run before printedNow(), which takes no record and works with whatever was installed last.
// The source gamut is adjusted here because that step depends on the record.
void GmaJudge::use(const nj4::GmaSettings& g) const {
    core_->gma.working = g;
    nj4::AdjustSourceGamut(core_->gma, core_->gamut);
}

Vec3 GmaJudge::printedNow(const std::uint8_t rgb[3]) const {
    const nj4::Inks inks = nj4::ColorToInks(*core_, rgb[0], rgb[1], rgb[2], false);
    // Element 0 of the driver's inks goes last, as the printer space and the model take black
    // after cyan, magenta and yellow.
    const InkFractions f{inks[1] / 255.0, inks[2] / 255.0, inks[3] / 255.0, inks[0] / 255.0};
    const Cmyk limited = space_.inksAt({f[0], f[1], f[2], f[3]});
    const ForwardModel& model = space_.model();
    // Dividing by the paper's XYZ makes the result media-relative, like the samples' own Lab, so
    // the two can be compared directly.
    return xyzToLab(model.xyz({limited.c, limited.m, limited.y, limited.k}), model.paperXyz());
}

Vec3 GmaJudge::printed(const nj4::GmaSettings& g, const std::uint8_t rgb[3]) const {
    use(g);
    return printedNow(rgb);
}

GmaFigures GmaJudge::judge(const nj4::GmaSettings& g, const GmaWeights& w) const {
    use(g);
    GmaFigures f;
    std::vector<double> dE;
    int unprintable = 0;
    for (const Sample& s : cube_) {
        const Vec3 p = printedNow(s.rgb);
        // Added before the printable test, so that chroma lost on unprintable colours counts too;
        // the other cube figures keep the two groups apart.
        f.chromaChange += (chroma(p) - chroma(s.lab)) / double(cube_.size());
        if (!s.printable) {
            f.unprintableMean += deltaE2000(s.lab, p);
            ++unprintable;
            continue;
        }
        dE.push_back(deltaE2000(s.lab, p));
        f.lightnessShift += p[0] - s.lab[0];
    }
    if (unprintable) f.unprintableMean /= unprintable;
    // With no printable sample these figures stay 0, and no division by zero occurs.
    if (!dE.empty()) {
        f.lightnessShift /= double(dE.size());
        const ErrorStats stats = errorStats(dE);
        f.printableMean = stats.mean;
        f.printableP95 = stats.p95;
    }
    double previous = -1;
    int printableGreys = 0;
    for (const Sample& s : greys_) {
        const Vec3 p = printedNow(s.rgb);
        // The ramp runs from black to white, so L* should not fall. After 20.00, a print of 19.96
        // is tolerated and 19.94 counts as a reversal. Unprintable greys take part here, although
        // greyMean leaves them out.
        if (previous >= 0 && p[0] < previous - 0.05) ++f.greyReversals;
        previous = p[0];
        if (!s.printable) continue;
        f.greyMean += deltaE2000(s.lab, p);
        ++printableGreys;
    }
    if (printableGreys) f.greyMean /= printableGreys;
    SweepLimits limits;
    limits.smoothing = 0;
    for (const auto& line : sweeps_) {
        std::vector<Vec3> source, print;
        for (const Sample& s : line) {
            source.push_back(s.lab);
            print.push_back(printedNow(s.rgb));
        }
        const SweepCheck c = checkHueSweep(source, print, limits);
        // The hue error is averaged over the sweeps, whereas plateaus, jumps, reversals and ridges
        // are summed, so adding a sweep row would raise those terms of the score.
        f.sweepHueError += c.meanHueError / double(sweeps_.size());
        f.plateauDegrees += c.collapsedDegrees;
        f.jumps += int(c.jumps.size());
        f.reversals += int(c.reversals.size());
        f.ridges += int(c.ridges.size());
    }
    for (int i = 0; i < 6; ++i) {
        const nj4::Inks inks = nj4::ColorToInks(*core_, kPrimaryRgb[i][0], kPrimaryRgb[i][1], kPrimaryRgb[i][2], false);
        double share = 1.0;
        for (int k = 0; k < 3; ++k) {
            const double amount = inks[1 + k] / 255.0;
            // The worst of the three inks decides. For red, cyan 0.1, magenta 0.9 and yellow 0.95
            // give min(0.9, 0.9, 0.95) = 0.9; black is not looked at.
            share = std::min(share, kSolidInks[i][k] ? amount : 1.0 - amount);
        }
        f.solidUse += std::max(0.0, share) / 6.0;
    }
    std::tie(f.smallestHueGain, f.largestHueGain) = hueShiftGains(g);
    // Each term is a penalty: lightness shift counts in either direction, solid use by what is
    // lacking from 1, and chroma only when lost. With the default weights two jumps and one
    // reversal add 6. The unprintable mean and the hue gains are reported but not scored.
    f.score = w.printableMean * f.printableMean + w.printableP95 * f.printableP95 +
              w.lightnessShift * std::fabs(f.lightnessShift) + w.sweepHueError * f.sweepHueError +
              w.plateauDegrees * f.plateauDegrees + w.jumpOrReversal * (f.jumps + f.reversals) + w.ridge * f.ridges +
              w.greyReversal * f.greyReversals + w.greyMean * f.greyMean + w.solidUse * (1.0 - f.solidUse) +
              w.chromaLoss * std::max(0.0, -f.chromaChange);
    return f;
}

std::string describe(const GmaFigures& f) {
    char text[480];
    // The arguments must follow the order of the format, which differs from that of the struct's
    // fields; text beyond 479 characters is cut off.
    std::snprintf(
        text, sizeof text,
        "printable CIEDE2000 mean %.2f 95%% %.2f, unprintable %.2f, greys %.2f, L* %+.2f, sweep hue error %.1f deg, "
        "plateaus %.0f deg, "
        "jumps %d, reversals %d, ridges %d, grey reversals %d, solids %.0f %%, C* %+.1f, hue gains %.2f-%.2f, score "
        "%.2f",
        f.printableMean, f.printableP95, f.unprintableMean, f.greyMean, f.lightnessShift, f.sweepHueError,
        f.plateauDegrees, f.jumps, f.reversals, f.ridges, f.greyReversals, 100.0 * f.solidUse, f.chromaChange,
        f.smallestHueGain, f.largestHueGain, f.score);
    return text;
}

}  // namespace nj4::profilebuild
