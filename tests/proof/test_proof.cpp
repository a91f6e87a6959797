// Soft proofs: the hue-sweep checks on made-up sweeps, the coverage grid's
// footprint means, and the colours a proof compares.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace nj4
