// The gamut-mapping editor's commands without the window: "Hue" from the
// colour polynomials, the smoothing loops and their time limit, the
// clipboard text, the parameter edits and the stored copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Drivers/Gamut/tools/gma_commands.h"
#include "gamut_fixtures.h"
#include "platform/ini.h"

namespace nj4 {
namespace {

using test::ElevationCentre;
using test::HueCentre;
using test::SetPoint;
using test::SphereGrid;

constexpr int kRed = 1, kYellow = 3, kGreen = 5, kCyan = 7, kBlue = 9, kMagenta = 11, kMaroon = 0;

// Slot 14 with L = 60, a = 40 (m - c) + 10 y, b = 40 y - 30 c - 20 m (linear
// terms only: index i*16 + j*4 + k for c^i m^j y^k).
PolynomialBank linearBank() {
    PolynomialBank bank;
    auto slot = std::make_unique<PolynomialBank::Slot>();
    slot->L[0] = 60;
    slot->a[16] = -40, slot->a[4] = 40, slot->a[1] = 10;
    slot->b[16] = -30, slot->b[4] = -20, slot->b[1] = 40;
    bank.entries[kHueShiftPolynomialSlot] = std::move(slot);
    return bank;
}

double cornerHue(const ColorState& s, double c, double m, double y) {
    const Jab p = LAB_To_JAB(s, {60, 40 * (m - c) + 10 * y, 40 * y - 30 * c - 20 * m});
    const double h = std::atan2(p.bc, p.ac);
    return h < 0 ? h + 2 * kPi : h;
}

TEST(GmaCommands, HueShiftsTurnThePrimariesOntoTheirInkCorners) {
    const ColorState s;
    const PolynomialBank bank = linearBank();
    struct Case {
        int anchor;
        double c, m, y;
    };
    const Case corners[] = {{kRed, 0, 1, 1},  {kYellow, 0, 0, 1}, {kGreen, 1, 0, 1},
                            {kCyan, 1, 0, 0}, {kBlue, 1, 1, 0},   {kMagenta, 0, 1, 0}};
    for (double amount : {1.0, 0.5}) {
        GmaSettings g = DefaultGmaSettings();
        g.anchors[kMaroon].params[kParamHueShift] = 0.7;  // cleared first
        ASSERT_TRUE(setHueShiftsFromPolynomial(g, bank, s, amount));
        double expected[kGmaAnchorCount] = {};
        for (const Case& c : corners) {
            expected[c.anchor] = (cornerHue(s, c.c, c.m, c.y) - g.anchors[c.anchor].hue) * amount / kHueShiftRange;
        }
        for (int n = 0; n < kGmaAnchorCount; n += 2) expected[n] = (expected[(n + 11) % 12] + expected[n + 1]) / 2;
        for (double& e : expected)
            if (std::abs(e) >= 1) e = 0;
        for (int n = 0; n < kGmaAnchorCount; ++n)
            EXPECT_NEAR(g.anchors[n].params[kParamHueShift], expected[n], 1e-9) << "anchor " << n << " x" << amount;
    }
}

TEST(GmaCommands, HueIgnoresANullAmountAndDropsShiftsOfAWholeRange) {
    const ColorState s;
    GmaSettings g = DefaultGmaSettings();
    g.anchors[kCyan].params[kParamHueShift] = 0.3;
    const GmaSettings before = g;
    for (double amount : {0.0, std::nan("")}) {
        EXPECT_FALSE(setHueShiftsFromPolynomial(g, linearBank(), s, amount));
        EXPECT_EQ(std::memcmp(&g, &before, sizeof g), 0);
    }
    // An unloaded slot gives black for every corner: one hue for all, so the
    // far anchors would turn by more than the range and keep no shift.
    ASSERT_TRUE(setHueShiftsFromPolynomial(g, PolynomialBank{}, s, 1.0));
    for (const auto& a : g.anchors) EXPECT_LT(std::abs(a.params[kParamHueShift]), 1.0);
}

TEST(GmaCommands, ChromaMaximaByDegreeFollowBothGamuts) {
    const auto maxima = chromaMaximaByDegree(SphereGrid(30), SphereGrid(20));
    ASSERT_EQ(maxima.size(), 360u);
    for (int d : {0, 90, 181, 359}) {
        EXPECT_NEAR(maxima[d].printer, MaxChromaAtHue(SphereGrid(30), d * kRadiansPerDegree), 1e-12);
        EXPECT_GT(maxima[d].printer, maxima[d].source);
    }
}

struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    std::chrono::seconds step{0};
    SmoothingClock clock() {
        return [this] {
            now += step;
            return now;
        };
    }
};

// A sphere with a dent in band 10: one hue pass removes it.
GamutGrid dentedGrid() {
    GamutGrid g = SphereGrid(40);
    SetPoint(g, 5, 10, FromPolar({HueCentre(5), ElevationCentre(10), 20}));
    return g;
}

TEST(GmaCommands, SmoothingLoopsSettleOrStopAtTheLimit) {
    struct Case {
        const char* name;
        int step;  // seconds the fake clock moves per reading
        bool timedOut;
    };
    for (const Case& c : {Case{"settles", 0, false}, Case{"slow clock", 1, false}, Case{"limit", 61, true}}) {
        GamutGrid g = dentedGrid();
        FakeClock clock{{}, std::chrono::seconds(c.step)};
        int passes = 0;
        const SmoothingRun run =
            smoothPrinterGamut(g, SmoothingDirection::HueBands, 10, clock.clock(), [&] { ++passes; });
        EXPECT_TRUE(run.changed) << c.name;
        EXPECT_EQ(run.timedOut, c.timedOut) << c.name;
        EXPECT_EQ(passes, 1) << c.name;
        EXPECT_NEAR(test::Chroma(BoundaryAtHue(g, 10, HueCentre(5))),
                    40 * std::cos(ElevationCentre(10)) * std::cos(test::kHueWidth), 0.5)
            << c.name;
        // Settled: running again changes nothing.
        EXPECT_FALSE(smoothPrinterGamut(g, SmoothingDirection::HueBands, 10, clock.clock()).changed) << c.name;
    }

    // The elevation passes on a sphere whose poles lie off its surface keep
    // moving points for hundreds of passes: the limit stops them.
    GamutGrid sphere = SphereGrid(40);
    sphere.blackJ = 10;
    FakeClock slow{{}, std::chrono::seconds(61)};
    const SmoothingRun columns = smoothPrinterGamut(sphere, SmoothingDirection::ElevationColumns, 10, slow.clock());
    EXPECT_TRUE(columns.changed);
    EXPECT_TRUE(columns.timedOut);
    FakeClock fast{{}, std::chrono::seconds(0)};
    GamutGrid dented = dentedGrid();
    const SmoothingRun ink = smoothInk(dented, kDefaultMinSmoothingAngle, fast.clock());
    EXPECT_TRUE(ink.changed);
    EXPECT_FALSE(ink.timedOut);
}

TEST(GmaCommands, ClipboardTextIsTheWrittenSectionWithoutTheMethod) {
    GmaSettings g = DefaultGmaSettings();
    g.description.set("Photo");
    g.intent = 3;
    g.method = 1;
    g.gamma = 0.37;
    g.anchors[kCyan].params[kParamHueShift] = 0.37;
    g.anchors[kBlue].params[kParamHueShift] = -0.44;

    const std::string text = gmaClipboardText(g);
    platform::IniFile written;
    SaveGmaSection(g, "GMA_0", written);
    written.deleteKey("GMA_0", "M#");
    EXPECT_EQ(text, written.text());
    EXPECT_EQ(text.rfind("[GMA_0]\n", 0), 0u) << text;
    EXPECT_EQ(text.find("M#="), std::string::npos);
    EXPECT_NE(text.find("DESC=Photo\n"), std::string::npos);
    EXPECT_NE(text.find("RI#=3\n"), std::string::npos);
    EXPECT_NE(text.find("H#7=0.3700,"), std::string::npos) << text;
    EXPECT_NE(text.find("H#11="), std::string::npos);

    // Read back, the text gives the same values (the method stays as it was).
    GmaSettings back = DefaultGmaSettings();
    LoadGmaSection(back, "GMA_0", platform::IniFile::fromText(text));
    EXPECT_EQ(back.description.str(), "Photo");
    EXPECT_DOUBLE_EQ(back.anchors[kBlue].params[kParamHueShift], -0.44);
    EXPECT_EQ(back.method, 0);
}

TEST(GmaCommands, PanelValuesParameterEditsAndMemories) {
    struct YCase {
        int y;
        double value;
    };
    for (const YCase& c :
         {YCase{-40, 1.0}, YCase{0, 1.0}, YCase{75, 0.0}, YCase{30, 0.6}, YCase{150, -1.0}, YCase{400, -1.0}})
        EXPECT_DOUBLE_EQ(parameterFromPanelY(c.y), c.value) << c.y;

    GmaSettings g = DefaultGmaSettings();
    setParameterAtAllAnchors(g, kParamLightnessRange, 0.25);
    for (const auto& a : g.anchors) EXPECT_EQ(a.params[kParamLightnessRange], 0.25);
    setParameterAtAllAnchors(g, kParamLightnessRange, 0);  // "CLR"
    for (const auto& a : g.anchors) EXPECT_EQ(a.params[kParamLightnessRange], 0);

    GmaMemories m;
    GmaSettings one = DefaultGmaSettings(), two = DefaultGmaSettings(), kept = DefaultGmaSettings();
    one.gamma = 0.1, two.gamma = 0.2, kept.gamma = 0.3;
    m.storeIn(1, one);
    m.storeIn(2, two);
    m.store(kept);
    GmaSettings w = DefaultGmaSettings();
    m.loadFrom(2, w);
    EXPECT_EQ(w.gamma, 0.2);
    m.loadFrom(1, w);
    EXPECT_EQ(w.gamma, 0.1);
    m.recall(w);
    EXPECT_EQ(w.gamma, 0.3);
    EXPECT_EQ(GmaMemories().numbered[1].gamma, DefaultGmaSettings().gamma);
}

}  // namespace
}  // namespace nj4
