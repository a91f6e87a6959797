// Soft proofs: the hue-sweep checks on made-up sweeps, the coverage grid's
// footprint means, the eye's blur, and the colours a proof compares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "synthetic_model.h"
#include "tools/profilebuild/measurements.h"
#include "tools/profilebuild/hue_sweep.h"
#include "tools/proof/proof_report.h"

namespace nj4 {
namespace {

using proof::Vec3;

Vec3 atHue(double degrees, double chroma = 50.0) {
    const double h = degrees * M_PI / 180.0;
    return {60.0, chroma * std::cos(h), chroma * std::sin(h)};
}

// A source sweep once round the circle, a degree at a time, and a print of it
// bent by `bend` (print hue as a function of source hue).
template <typename Bend>
profilebuild::SweepCheck sweep(Bend bend) {
    std::vector<Vec3> source, print;
    for (int i = 0; i < 360; ++i) {
        source.push_back(atHue(i));
        print.push_back(atHue(bend(double(i))));
    }
    profilebuild::SweepLimits limits;
    limits.smoothing = 0;
    return profilebuild::checkHueSweep(source, print, limits);
}

TEST(HueSweep, FindsPlateausJumpsAndReversals) {
    struct Case {
        const char* name;
        double (*bend)(double);
        std::size_t plateaus, jumps, reversals;
        double meanError;
    };
    const Case cases[] = {
        {"faithful", [](double h) { return h; }, 0, 0, 0, 0.0},
        {"turned by 5 degrees", [](double h) { return h + 5; }, 0, 0, 0, 5.0},
        {"held flat from 100 to 130", [](double h) { return h < 100   ? h
                                                            : h < 130 ? 100 + (h - 100) * 0.05
                                                                      : h; }, 1, 1,
         0, -1},
        {"leaps 20 degrees at 200", [](double h) { return h < 200        ? h
                                                          : h + 20 > 360 ? h + 20 - 360
                                                                         : h + 20; }, 0, 1,
         0, -1},
        {"runs back 6 degrees at 250", [](double h) { return h < 250   ? h
                                                             : h < 256 ? 250 - (h - 250)
                                                                       : h - 12; }, 0, 0,
         1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = sweep(c.bend);
        EXPECT_EQ(s.samples, 360);
        EXPECT_EQ(s.plateaus.size(), c.plateaus);
        EXPECT_EQ(s.reversals.size(), c.reversals);
        if (c.plateaus) {
            EXPECT_GE(s.collapsedDegrees, 10.0);
        }
        if (c.meanError >= 0) {
            EXPECT_NEAR(s.meanHueError, c.meanError, 1e-6);
        }
        EXPECT_EQ(s.jumps.empty(), c.jumps == 0);
    }
}

TEST(HueSweep, FindsNarrowLinesOfLightnessOrChroma) {
    // The print follows the source's hue exactly; its lightness or chroma
    // changes over a few degrees round 120 degrees.
    struct Case {
        const char* name;
        double source, print;  // L* or C* added at the line's middle, falling to 0 within 4 degrees
        bool lightness;
        std::size_t ridges;
        char what;
    };
    const Case cases[] = {
        {"a bright line", 0, 5, true, 1, 'L'},
        {"a dark line", 0, -5, true, 1, 'L'},
        {"a saturated line", 0, 10, false, 1, 'C'},
        {"the source's own line, followed", 5, 5, true, 0, 'L'},
        {"the source's chroma peak followed part of the way", 20, 8, false, 0, 'C'},
        {"a dull line", 0, -10, false, 0, 'C'},  // the printer's gamut dips between primaries
        {"too faint to see", 0, 1.5, true, 0, 'L'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec3> source, print;
        for (int i = 0; i < 360; ++i) {
            const double line = std::max(0.0, 1.0 - std::fabs(i - 120) / 4.0);
            auto at = [&](double add) {
                Vec3 v = atHue(i, 50.0 + (c.lightness ? 0 : add * line));
                if (c.lightness) v[0] += add * line;
                return v;
            };
            source.push_back(at(c.source));
            print.push_back(at(c.print));
        }
        profilebuild::SweepLimits limits;
        limits.smoothing = 0;
        const auto s = profilebuild::checkHueSweep(source, print, limits);
        ASSERT_EQ(s.ridges.size(), c.ridges);
        EXPECT_TRUE(s.plateaus.empty() && s.jumps.empty() && s.reversals.empty());
        if (c.ridges) {
            EXPECT_EQ(s.ridges[0].what, c.what);
            EXPECT_LE(s.ridges[0].first, 120);
            EXPECT_GE(s.ridges[0].last, 120);
            EXPECT_NEAR(s.ridges[0].excess, c.print - c.source, 0.5);
        }
    }
}

TEST(HueSweep, FindsBroadBandsOnlyWhenAskedTo) {
    // The print 4 L* lighter in a band some 30 degrees wide: no narrow line,
    // but a broad band when the sides are looked for 20 degrees away.
    std::vector<Vec3> source, print;
    for (int i = 0; i < 360; ++i) {
        source.push_back(atHue(i));
        print.push_back(atHue(i));
        print.back()[0] += 4.0 * std::max(0.0, 1.0 - std::fabs(i - 200) / 15.0);
    }
    profilebuild::SweepLimits limits;
    limits.smoothing = 0;
    EXPECT_TRUE(profilebuild::checkHueSweep(source, print, limits).ridges.empty());
    limits.wideRidgeSide = 20;
    const auto s = profilebuild::checkHueSweep(source, print, limits);
    ASSERT_EQ(s.ridges.size(), 1u);  // seen at both scales, one band
    EXPECT_EQ(s.ridges[0].what, 'L');
    EXPECT_LE(s.ridges[0].first, 200);
    EXPECT_GE(s.ridges[0].last, 200);
    EXPECT_NEAR(s.ridges[0].excess, 4.0, 0.5);
}

TEST(HueSweep, LeavesOutGreys) {
    std::vector<Vec3> source{atHue(10, 2), atHue(20, 2), atHue(30)}, print{atHue(90, 2), atHue(200, 2), atHue(30)};
    profilebuild::SweepLimits limits;
    limits.smoothing = 0;
    EXPECT_EQ(profilebuild::checkHueSweep(source, print, limits).samples, 1);
}

TEST(CoverageGrid, MeansOverTheFootprintClipAtTheEdges) {
    proof::CoverageGrid g(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            for (int dot = 0; dot < 4; ++dot) {
                g.countDot(x, y);
                if (dot < x) g.add(x, y, 0, 1.0);  // cyan x/4 in column x
                g.add(x, y, 3, 0.5);               // every dot half black
            }
    g.finish();
    EXPECT_DOUBLE_EQ(g.at(2, 1)[0], 0.5);
    EXPECT_DOUBLE_EQ(g.at(2, 1)[3], 0.5);
    EXPECT_DOUBLE_EQ(g.meanAround(0, 0, 1)[0], (0.0 + 0.25) / 2);  // columns 0 and 1
    EXPECT_DOUBLE_EQ(g.meanAround(2, 1, 1)[0], (0.25 + 0.5 + 0.75) / 3);
    EXPECT_DOUBLE_EQ(g.meanAround(3, 2, 5)[0], (0 + 0.25 + 0.5 + 0.75) / 4);
    EXPECT_DOUBLE_EQ(g.meanAround(1, 1, 0)[3], 0.5);
}

// A plane of one bright sample in the middle, zero elsewhere.
proof::Plane impulse(int size) {
    proof::Plane p{size, size, std::vector<double>(std::size_t(size) * size, 0.0)};
    p.values[std::size_t(size / 2) * size + size / 2] = 1.0;
    return p;
}

// The spread of a blurred impulse along its middle row: total weight and
// standard deviation.
std::pair<double, double> rowSpread(const proof::Plane& p) {
    double total = 0, moment = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double v = p.values[std::size_t(y) * p.width + x], d = x - p.width / 2;
            total += v;
            moment += v * d * d;
        }
    return {total, std::sqrt(moment / total)};
}

TEST(EyeFilter, GaussianBlurKeepsWeightAndHasItsSpread) {
    // Small spreads use the sampled kernel, large ones three box passes.
    for (double sigma : {1.5, 6.0, 20.0, 60.0}) {
        proof::Plane p = impulse(int(sigma * 14) | 1);  // no edge within reach of the impulse
        proof::gaussianBlur(p, sigma);
        const auto [total, spread] = rowSpread(p);
        EXPECT_NEAR(total, 1.0, 1e-9) << sigma;
        EXPECT_NEAR(spread, sigma, 0.05 * sigma) << sigma;
    }
    // Edges: a flat plane stays flat, to its corners, through every channel's kernel.
    for (int channel = 0; channel < proof::kOpponentChannels; ++channel) {
        proof::Plane flat{40, 30, std::vector<double>(1200, 0.7)};
        proof::eyeBlur(flat, channel, 60.0);
        for (double v : flat.values) ASSERT_NEAR(v, 0.7, 1e-9) << channel;
    }
}

TEST(EyeFilter, ColourDetailFadesBeforeLuminanceDetailAndWithDistance) {
    // A one-sample line: the colour channels spread it wider than the
    // luminance channel, and from twice as far everything spreads twice as wide.
    auto spreadAt = [](int channel, double samplesPerDegree) {
        proof::Plane p = impulse(301);
        proof::eyeBlur(p, channel, samplesPerDegree);
        return p.values[std::size_t(150) * 301 + 150];  // what is left at the line
    };
    EXPECT_GT(spreadAt(0, 40), spreadAt(1, 40));
    EXPECT_GT(spreadAt(0, 40), spreadAt(2, 40));
    EXPECT_GT(spreadAt(0, 20), spreadAt(0, 40));
    EXPECT_NEAR(proof::samplesPerDegree(150, 100), 150 * 100 * M_PI / 180 / 2.54, 0.01);

    const Vec3 xyz{41.2, 21.3, 1.9};
    const Vec3 back = proof::opponentToXyz(proof::xyzToOpponent(xyz));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], xyz[i], 1e-9);
    // Greys have no colour, so a grey edge blurs into no tint.
    for (double y : {5.0, 50.0, 100.0}) {
        const Vec3 grey = proof::xyzToOpponent({0.9642 * y, y, 0.8249 * y});
        EXPECT_NEAR(grey[1], 0.0, 1e-9);
        EXPECT_NEAR(grey[2], 0.0, 1e-9);
    }
}

TEST(ProofReport, TheEyeSeesAFineDotPatternAsItsMeanCoverage) {
    // Half of the cells full cyan in a checkerboard, the other half bare:
    // seen from a distance it is the colour of 50 % cyan, as an even tint of
    // it is; a plain mean over the cells gives the same.
    const auto& model = test::syntheticModel();
    const int n = 64;
    proof::CoverageGrid checker(n, n), tint(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            checker.countDot(x, y);
            tint.countDot(x, y);
            if ((x + y) % 2) checker.add(x, y, 0, 1.0);
            tint.add(x, y, 0, 0.5);
        }
    checker.finish();
    tint.finish();
    const Vec3 expected = proof::printedLab(model, {0.5, 0, 0, 0});
    const auto seen = proof::proofColoursSeen(checker, model, 100.0, 1.0);
    const auto mean = proof::proofColours(checker, model, 4);
    EXPECT_LT(profilebuild::deltaE2000(seen.at(n / 2, n / 2), expected), 0.5);
    EXPECT_LT(profilebuild::deltaE2000(mean.at(n / 2, n / 2), expected), 0.5);  // 41 of 81 cells
    EXPECT_LT(profilebuild::deltaE2000(proof::proofColoursSeen(tint, model, 100.0, 1.0).at(3, 60), expected), 0.01);

    // The source through the same eye: a flat picture keeps its colour.
    const std::vector<std::uint8_t> rgb(std::size_t(n) * n * 3, 128);
    const std::uint8_t grey[3] = {128, 128, 128};
    EXPECT_LT(profilebuild::deltaE2000(proof::sourceColoursSeen(rgb, n, n, 100.0).at(0, 0), proof::srgbToLab(grey)),
              0.01);
}

TEST(ProofColour, PaperIsWhiteAndSrgbRoundTrips) {
    const auto& model = test::syntheticModel();
    const Vec3 paper = proof::printedLab(model, {0, 0, 0, 0});
    EXPECT_NEAR(paper[0], 100.0, 0.01);
    EXPECT_NEAR(paper[1], 0.0, 0.01);
    EXPECT_NEAR(paper[2], 0.0, 0.01);
    EXPECT_LT(proof::printedLab(model, {0, 0, 0, 1})[0], 40.0);

    const std::uint8_t colours[][3] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {30, 200, 90}, {12, 34, 250}};
    for (const auto& c : colours) {
        const auto back = proof::labToSrgb(proof::srgbToLab(c));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], c[i], 1) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
    }
    const std::uint8_t white[3] = {255, 255, 255};
    EXPECT_NEAR(proof::srgbToLab(white)[0], 100.0, 0.01);
    EXPECT_NEAR(proof::chroma(proof::srgbToLab(white)), 0.0, 0.05);
}

TEST(ProofReport, PrintableTestAndStatistics) {
    const auto& model = test::syntheticModel();
    const profilebuild::PrintableTest gamut(model, 3.0);
    EXPECT_TRUE(gamut.printable(proof::printedLab(model, {0.3, 0.3, 0.2, 0.1})));
    EXPECT_FALSE(gamut.printable({50, 0, 120}));  // far beyond any ink's chroma
    EXPECT_FALSE(gamut.printable({0.5, 0, 0}));   // darker than the darkest ink mix

    proof::LabPicture source{2, 1, {{50, 0, 0}, {60, 20, 0}}}, print{2, 1, {{52, 0, 0}, {60, 20, 0}}};
    const auto all = proof::compare(source, print);
    EXPECT_EQ(all.pixels, 2);
    EXPECT_NEAR(all.meanLightness, 1.0, 1e-9);
    EXPECT_GT(all.max, 1.0);
    EXPECT_DOUBLE_EQ(all.max, all.mean * 2);
    std::vector<bool> only{false, true};
    EXPECT_DOUBLE_EQ(proof::compare(source, print, &only).mean, 0.0);
}

// A block of unprintable colour in a printable field: the eye mixes it into
// the pixels round it, which stop counting as reachable; far off they count.
TEST(ProofReport, ReachableLeavesOutWhatTheEyeMixesWithUnprintableColours) {
    constexpr int kSize = 81, kBlock = 9;
    std::vector<bool> printable(std::size_t(kSize) * kSize, true);
    for (int y = 36; y < 36 + kBlock; ++y)
        for (int x = 36; x < 36 + kBlock; ++x) printable[std::size_t(y) * kSize + x] = false;
    const double samplesPerDegree = 20;
    const auto reachable = proof::reachableSeen(printable, kSize, kSize, samplesPerDegree, 0.05);
    auto at = [&](int x, int y) { return bool(reachable[std::size_t(y) * kSize + x]); };
    EXPECT_FALSE(at(40, 40)) << "unprintable itself";
    EXPECT_FALSE(at(46, 40)) << "beside the block";
    EXPECT_TRUE(at(2, 2)) << "far from it";
    EXPECT_TRUE(at(78, 40));
    const auto lenient = proof::reachableSeen(printable, kSize, kSize, samplesPerDegree, 1.01);
    EXPECT_EQ(lenient, printable) << "a share above one leaves only the pixel's own colour";
    EXPECT_EQ(std::count(reachable.begin(), reachable.end(), false) > kBlock * kBlock, true);
}

}  // namespace
}  // namespace nj4
