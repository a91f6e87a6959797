#include "forward_model.h"
#include "grid_fit.h"
#include "ink_axis_curves.h"
#include "model_check.h"

#include <gtest/gtest.h>

#include <map>

#include "synthetic_printer.h"
#include "temp_home.h"

using namespace nj4::profilebuild;

namespace {

const std::vector<Patch>& chartPatches() {
    static const auto set = parseMeasurements(nj4::test::syntheticChart({0, 20, 45, 70, 100}), "synthetic");
    return set.patches;
}

Vec3 truthLab(const InkFractions& inks) { return xyzToLab(nj4::test::syntheticXyz(inks), kD50White); }

}  // namespace

TEST(ForwardModel, InterpolatesAndExtrapolatesASmoothPrinter) {
    auto model = ForwardModel::fit(chartPatches());
    // Between the chart's levels, and at the corners of ink space the chart
    // only reaches along the grey axis.
    const std::vector<InkFractions> probes = {{0.1, 0.3, 0.6, 0.0}, {0.55, 0.05, 0.85, 0.0}, {0.3, 0.3, 0.3, 0.6},
                                              {1.0, 0.0, 0.0, 1.0}, {0.0, 1.0, 1.0, 0.5},    {0.2, 0.9, 0.0, 0.3}};
    for (const auto& p : probes) {
        double dE = deltaE2000(model.lab(p), truthLab(p));
        EXPECT_LT(dE, p[3] == 0.0 ? 1.0 : 3.0) << p[0] << " " << p[1] << " " << p[2] << " " << p[3];
    }
    EXPECT_LT(deltaE2000(model.lab({0, 0, 0, 0}), truthLab({0, 0, 0, 0})), 0.1);
    Vec3 paper = model.paperWhite();
    EXPECT_DOUBLE_EQ(paper[1], 1.0);
    EXPECT_NEAR(model.printXyz({0, 0, 0, 0})[1], 1.0, 0.005);
}

TEST(ForwardModel, HeldOutPatchesOfTheSyntheticChartStayClose) {
    // Every seventh: with five levels per ink, every fifth would be one whole face of the cube.
    auto split = holdOut(chartPatches(), 7);
    auto report = checkModel(ForwardModel::fit(split.training), split.heldOut);
    // A sparse chart of a strongly non-linear printer: loose bounds that a
    // fit gone wrong (errors of tens) cannot meet.
    EXPECT_LT(report.dE2000.mean, 1.6);
    EXPECT_LT(report.dE2000.max, 4.0);
}

TEST(ForwardModel, RefusesTooFewPatchesAndAChartWithoutPaper) {
    std::vector<Patch> few(chartPatches().begin(), chartPatches().begin() + ForwardModel::kMinPatches - 1);
    EXPECT_THROW(ForwardModel::fit(few), std::runtime_error);
    std::vector<Patch> noPaper(chartPatches().begin() + 1, chartPatches().end());
    EXPECT_THROW(ForwardModel::fit(noPaper), std::runtime_error);
}

TEST(ForwardModel, SavedModelLoadsIdenticalAndDamagedFilesAreRefused) {
    nj4::test::TempDir dir;
    auto model = ForwardModel::fit(chartPatches());
    model.save(dir / "m.fwd");
    auto loaded = ForwardModel::load(dir / "m.fwd");
    for (const InkFractions& p : {InkFractions{0.1, 0.2, 0.3, 0.4}, InkFractions{1, 1, 1, 1}})
        EXPECT_EQ(loaded.lab(p), model.lab(p));
    std::filesystem::resize_file(dir / "m.fwd", std::filesystem::file_size(dir / "m.fwd") - 1);
    EXPECT_THROW(ForwardModel::load(dir / "m.fwd"), std::runtime_error);
}

TEST(ModelCheck, StatisticsAndTheHoldOutSplit) {
    ErrorStats s = errorStats({5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    EXPECT_DOUBLE_EQ(s.mean, 10.5);
    EXPECT_DOUBLE_EQ(s.p95, 19);
    EXPECT_DOUBLE_EQ(s.max, 20);
    std::vector<Patch> ten(10);
    for (int i = 0; i < 10; ++i) ten[i].id = std::to_string(i + 1);
    auto split = holdOut(ten, 5);
    ASSERT_EQ(split.heldOut.size(), 2u);
    EXPECT_EQ(split.heldOut[0].id, "5");
    EXPECT_EQ(split.heldOut[1].id, "10");
    EXPECT_EQ(split.training.size(), 8u);
}

TEST(ForwardModel, CrossValidationHoldsEveryPatchOutOnceAndThePaperNever) {
    const auto& patches = chartPatches();
    std::map<std::string, int> heldOut;
    // Seven folds: with five levels per ink, five would hold out whole faces of the cube.
    constexpr int kFolds = 7;
    for (int fold = 0; fold < kFolds; ++fold) {
        const Split split = foldOf(patches, kFolds, fold);
        EXPECT_EQ(split.training.size() + split.heldOut.size(), patches.size());
        for (const auto& p : split.heldOut) ++heldOut[p.id];
    }
    EXPECT_EQ(heldOut.size() + 1, patches.size());  // all but the paper white
    for (const auto& [id, times] : heldOut) EXPECT_EQ(times, 1) << id;

    const CheckReport r = crossValidate(patches, kFolds);
    EXPECT_EQ(r.patches.size(), heldOut.size());
    EXPECT_LT(r.dE2000.mean, 2.0);  // as loose as the single hold-out's bound: a broken fit gives tens
    EXPECT_GE(r.dE2000.max, r.dE2000.p95);
}

TEST(ModelCheck, AFoldHoldsOutEveryPrintOfTheSameInksTogether) {
    // Charts print some patches twice. A model that trained on one print
    // would be judged on its twin, so every print follows the first one's fold.
    struct Print {
        const char* id;
        std::array<double, 4> ink;
    };
    const Print prints[] = {{"paper", {0, 0, 0, 0}},     {"c", {40, 0, 0, 0}},  {"m", {0, 40, 0, 0}},
                            {"c again", {40, 0, 0, 0}},  {"k", {0, 0, 0, 100}}, {"paper again", {0, 0, 0, 0}},
                            {"k again", {0, 0, 0, 100}}, {"y", {0, 0, 40, 0}}};
    std::vector<Patch> patches;
    for (const auto& p : prints) {
        Patch patch;
        patch.id = p.id;
        std::copy(p.ink.begin(), p.ink.end(), patch.ink.begin());
        patches.push_back(patch);
    }
    auto foldOfEach = [&](unsigned shuffle) {
        std::map<std::string, int> heldIn;
        for (int fold = 0; fold < 3; ++fold)
            for (const auto& p : foldOf(patches, 3, fold, shuffle).heldOut) {
                EXPECT_FALSE(heldIn.count(p.id)) << p.id << " held out twice";
                heldIn[p.id] = fold;
            }
        return heldIn;
    };
    // The paper white, twice, always trains. In the chart's order:
    const std::map<std::string, int> chartOrder = {{"c", 1}, {"c again", 1}, {"m", 2},
                                                   {"k", 1}, {"k again", 1}, {"y", 1}};
    EXPECT_EQ(foldOfEach(0), chartOrder);
    // Shuffled: another deal, the same on every machine, twins still together.
    const std::map<std::string, int> shuffled = {{"c", 1}, {"c again", 1}, {"m", 0},
                                                 {"k", 2}, {"k again", 2}, {"y", 1}};
    EXPECT_EQ(foldOfEach(7), shuffled);
}

namespace {

Patch rampPatch(int ink, double percent, const Vec3& lab) {
    Patch p;
    p.ink[ink] = percent;
    p.lab = lab;
    return p;
}

}  // namespace

TEST(InkAxisCurve, SpacesTheAxisEvenlyInColourAlongTheInksRamp) {
    // Cyan moves 30 units in its first fifth and 10 more to the solid; a
    // patch with two inks is no part of any ramp.
    std::vector<Patch> patches = {rampPatch(0, 0, {95, 0, 0}), rampPatch(0, 20, {65, 0, 0}),
                                  rampPatch(0, 100, {55, 0, 0}), rampPatch(1, 100, {50, 70, 0})};
    patches.back().ink[0] = 50;
    const std::vector<double> cyan = inkAxisCurve(patches, 0, 11);
    EXPECT_DOUBLE_EQ(cyan.front(), 0.0);
    EXPECT_NEAR(cyan[2], 0.75, 1e-12);  // 30 of 40 units at 20 %
    EXPECT_NEAR(cyan[6], 0.75 + 0.25 * 0.5, 1e-12);
    EXPECT_NEAR(cyan.back(), 1.0, 1e-12);

    // A ramp that stops short of the solid goes on at its last slope.
    std::vector<Patch> shortRamp = {rampPatch(2, 0, {95, 0, 0}), rampPatch(2, 30, {95, 0, 60}),
                                    rampPatch(2, 60, {95, 0, 80})};
    const std::vector<double> yellow = inkAxisCurve(shortRamp, 2, 11);
    EXPECT_NEAR(yellow[6], 80.0 / (80.0 + 20.0 / 0.3 * 0.4), 1e-12);
    EXPECT_NEAR(yellow.back(), 1.0, 1e-12);
    for (std::size_t i = 1; i < yellow.size(); ++i) EXPECT_GT(yellow[i], yellow[i - 1]);

    // No ramp (magenta only mixed, black never printed): evenly spaced in ink.
    for (int ink : {1, 3}) {
        const std::vector<double> identity = inkAxisCurve(patches, ink, 5);
        EXPECT_EQ(identity, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    }
}

TEST(GridFit, TheCoarseScaleCarriesTheShapeIntoAnEmptyCorner) {
    // A function that bends once along the first and the last axis (at the
    // middle, where a three-node grid has its nodes), sampled on a regular
    // lattice except the corner where both are highest.
    auto f = [](const std::array<double, 4>& at) {
        const double hat0 = at[0] < 0.5 ? at[0] : 0.5 + 0.2 * (at[0] - 0.5);
        const double hat3 = at[3] < 0.5 ? 2 * at[3] : 1.0 + 0.3 * (at[3] - 0.5);
        return 50.0 - 30.0 * hat0 * hat3 + 10.0 * at[1] - 5.0 * at[2];
    };
    std::vector<GridSample> samples;
    const double levels[] = {0, 0.15, 0.3, 0.5, 0.7, 0.85, 1};
    for (double a : levels)
        for (double b : {0.0, 0.5, 1.0})
            for (double c : {0.0, 0.5, 1.0})
                for (double d : levels)
                    if (a < 0.8 || d < 0.8) samples.push_back({{a, b, c, d}, f({a, b, c, d})});

    GridFitSettings detail;
    detail.finestSize = 9;
    detail.smoothness = 1e-2;
    GridFitSettings base = detail;
    base.finestSize = 3;
    base.smoothness = 1e-4;
    const auto twoScales = fitGridOnBase(samples, base, detail);
    const auto oneScale = fitGridOnBase(samples, detail, detail);  // a base not coarser: one grid
    double worstTwo = 0, worstOne = 0;
    for (double a : {0.85, 0.95, 1.0})
        for (double d : {0.85, 0.95, 1.0}) {
            const std::array<double, 4> at{a, 0.5, 0.5, d};
            worstTwo = std::max(worstTwo, std::abs(interpolateGrid(twoScales.data(), 9, 1, at) - f(at)));
            worstOne = std::max(worstOne, std::abs(interpolateGrid(oneScale.data(), 9, 1, at) - f(at)));
        }
    EXPECT_LT(worstTwo, 0.1);
    EXPECT_GT(worstOne, 3 * worstTwo);
    // Where there are samples both fit them.
    for (const auto& s : {samples.front(), samples[samples.size() / 2], samples.back()})
        EXPECT_NEAR(interpolateGrid(twoScales.data(), 9, 1, s.at), s.value, 0.05);
}

TEST(GridFit, TensionLevelsASlopeOffWhereNoSampleHoldsIt) {
    // Samples rise steadily along the first axis up to its middle and stop
    // there. Left to its curvature alone, the grid runs on at that slope to
    // the end of the axis; with a little tension it levels off instead, and
    // still meets the samples.
    auto f = [](const std::array<double, 4>& at) { return 40.0 * at[0] + 5.0 * at[1]; };
    std::vector<GridSample> samples;
    for (double a : {0.0, 0.25, 0.5})
        for (double b : {0.0, 0.5, 1.0})
            for (double c : {0.0, 0.5, 1.0})
                for (double d : {0.0, 0.5, 1.0}) samples.push_back({{a, b, c, d}, f({a, b, c, d})});
    GridFitSettings plain;
    plain.finestSize = 5;
    plain.smoothness = 3e-3;
    GridFitSettings tense = plain;
    tense.tension = 0.05;
    const auto loose = fitGrid(samples, plain);
    const auto held = fitGrid(samples, tense);
    const std::array<double, 4> end{1.0, 0.5, 0.5, 0.5}, last{0.5, 0.5, 0.5, 0.5};
    const double looseEnd = interpolateGrid(loose.data(), 5, 1, end);
    const double heldEnd = interpolateGrid(held.data(), 5, 1, end);
    EXPECT_NEAR(looseEnd, f(end), 0.1);
    EXPECT_LT(heldEnd, f(end) - 2.0);
    EXPECT_GT(heldEnd, f(last) + 10.0);
    for (const auto& s : samples) EXPECT_NEAR(interpolateGrid(held.data(), 5, 1, s.at), s.value, 0.05);
}
