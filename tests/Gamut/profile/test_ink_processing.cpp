/*
 * Checks the steps that turn raw inks into printed ones: building and reading curves, replacing
 * black by colour inks, limiting the ink total and applying the ink curves. The step functions
 * change their ink arguments in place, so a test sets up fresh variables before calling them. The
 * last test runs black generation and limiting through both the free functions and InkConverter
 * and requires identical results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Drivers/Gamut/profile/ink_processing.h"
#include "platform/ini.h"
#include "profile_fixture.h"

namespace nj4 {
namespace {

// Curves that count as loaded but change no value, so a test sees only the arithmetic of the step
// it calls, or only the curves it overrides itself.
ProfileCurves identityCurves() {
    ProfileCurves c;
    c.ink.fill(IdentityCurve());
    c.blackGen.fill(IdentityCurve());
    c.loaded = true;
    return c;
}

// GcrAmount 0.5 everywhere inside (X1, X2): exponent ln(1)/ln(0.5) = 0.
UcrSettings halfGcr(int maxInk = 1020) { return {0.0, 1.0, 1.0, 0.5, maxInk, 1}; }

TEST(GammaCurve, FollowsThePowerLawRoundedHalfToEven) {
    EXPECT_EQ(GammaCurve(2.2)[128], 56);
    EXPECT_EQ(GammaCurve(1.0), IdentityCurve());
    EXPECT_EQ(GammaCurve(0.5)[64], 128);  // 255 * sqrt(64/255) = 127.75
}

TEST(ReadCurveList, ReplacesOnlyWithExactly256ConvertibleItems) {
    Curve base = GammaCurve(2.0);
    Curve reversed{};
    for (int i = 0; i < 256; ++i) reversed[i] = static_cast<std::uint8_t>(255 - i);
    // Cutting at the last comma leaves 255 items, one too few, so the curve already held must stay
    // as it was.
    std::string list255 = test::CurveList(reversed);
    list255 = list255.substr(0, list255.rfind(','));
    // The count is still 256 but one item is not a number; the whole curve then becomes the
    // identity, not just that entry.
    std::string withBad = test::CurveList(reversed);
    withBad.replace(0, withBad.find(','), "x");
    std::string wide = test::CurveList(reversed);
    wide.replace(0, wide.find(','), " 300 ");  // stored as a byte: 300 & 255 = 44

    struct Case {
        std::string list;
        Curve expected;
        std::uint8_t first;
    };
    // In order: too short, empty, valid, one bad item, and one item beyond a byte with spaces
    // around it.
    const Case cases[] = {
        {list255, base, base[0]},      {"", base, base[0]}, {test::CurveList(reversed), reversed, 255},
        {withBad, IdentityCurve(), 0}, {wide, {}, 44},
    };
    for (const Case& c : cases) {
        Curve curve = base;
        ReadCurveList(c.list, curve);
        EXPECT_EQ(curve[0], c.first) << c.list.substr(0, 20);
        // The first value 44 occurs only in the wide case, which has no full expected curve; there
        // the second item, 254, shows that the rest of the list was read as well.
        if (c.first != 44)
            EXPECT_EQ(curve, c.expected) << c.list.substr(0, 20);
        else
            EXPECT_EQ(curve[1], 254);
    }
}

TEST(LoadProfileCurves, GammaReplacesTheInkCurvesButNotBlackGeneration) {
    Curve reversed{};
    for (int i = 0; i < 256; ++i) reversed[i] = static_cast<std::uint8_t>(255 - i);
    // Only one curve per section is given; the curves without a key must come out as the identity.
    const std::string text = "[Curves]\nCyan=" + test::CurveList(reversed) +
                             "\n[Black Generation]\nCR_TO_L=" + test::CurveList(reversed) + "\n";
    const auto ini = platform::IniFile::fromText(text);

    ProfileCurves fromFile;
    // Gamma 0 means that the ink curves come from the file.
    LoadProfileCurves(fromFile, ini, 0.0);
    EXPECT_TRUE(fromFile.loaded);
    EXPECT_EQ(fromFile.ink[CurveCyan], reversed);
    EXPECT_EQ(fromFile.ink[CurveBlack], IdentityCurve());
    EXPECT_EQ(fromFile.blackGen[CR_TO_L], reversed);

    ProfileCurves withGamma;
    LoadProfileCurves(withGamma, ini, 2.2);
    EXPECT_EQ(withGamma.ink[CurveCyan], GammaCurve(2.2));
    EXPECT_EQ(withGamma.blackGen[CR_TO_L], reversed);
    EXPECT_EQ(withGamma.blackGen[L_TO_CR], IdentityCurve());
}

TEST(GcrAmount, FollowsTheCurveOfTheWorkingBlock) {
    // The fields are X1, Y1, X2, Y2, ink limit and mode. Between X1 and X2, with t = (x - X1) /
    // (X2 - X1), the amount is Y2 * t^(ln Y1 / ln 0.5). Here x = 0.5 gives t = 0.5 and exponent 1,
    // hence 0.5. Up to X1 the amount is 0, beyond X2 it is Y2, and NaN counts as 0. Y1 = 0 would
    // make the exponent infinite, so 999 is used instead.
    const UcrSettings u{0.2, 0.5, 0.8, 1.0, 1020, 1};
    struct Case {
        UcrSettings ucr;
        double x;
        double expected;
    };
    const Case cases[] = {
        {u, 0.5, 0.5},
        {u, 0.1, 0.0},
        {u, 0.9, 1.0},
        {u, 0.2, 0.0},
        {u, std::numeric_limits<double>::quiet_NaN(), 0.0},
        {{0.0, 0.25, 1.0, 1.0, 0, 1}, 0.5, 0.25},  // passes through Y1 * Y2 at t = 0.5
        {{0.0, 0.0, 1.0, 1.0, 0, 1}, 0.5, std::pow(0.5, 999)},
    };
    for (const Case& c : cases) EXPECT_NEAR(GcrAmount(c.ucr, c.x), c.expected, 1e-12) << c.x;
}

TEST(GenerateBlack, MovesHalfTheBlackIntoTheColourInks) {
    // One ink of each kind: a middle value, an empty one that still receives the 50 taken from
    // black, and a full one that must end at 255 without overflowing: 205 + 50.
    int C = 100, M = 0, Y = 255, K = 100;
    GenerateBlack(identityCurves(), halfGcr(), C, M, Y, K);
    EXPECT_EQ(C, 130);  // round((1 - 50/255) * 100) + 50
    EXPECT_EQ(M, 50);
    EXPECT_EQ(Y, 255);
    EXPECT_EQ(K, 62);  // 50 * 255 / 205
}

TEST(MixBlack, ChangesNothingWithoutCurves) {
    int C = 10, M = 20, Y = 30, K = 200;
    MixBlack(ProfileCurves{}, C, M, Y, K);
    EXPECT_EQ(std::tie(C, M, Y, K), std::make_tuple(10, 20, 30, 200));
}

TEST(LimitTotalInk, ScalesColourInksButNeverBlack) {
    struct Case {
        int maxInk, C, M, Y, K, e4, e5;
        int eC, eM, eY, eK, e4x, e5x;
    };
    // The colour inks share what black leaves of the limit. In the first row 510 - 100 = 410 is
    // left for a sum of 600, so 200 becomes 200 * 410/600 = 136.67, cut to 136. A sum equal to the
    // room is left alone, and the last row has no colour ink to scale.
    const Case cases[] = {
        {510, 200, 200, 200, 100, 0, 0, 136, 136, 136, 100, 0, 0},
        {1020, 200, 200, 200, 100, 0, 0, 200, 200, 200, 100, 0, 0},
        {400, 100, 100, 0, 100, 50, 50, 100, 100, 0, 100, 50, 50},  // sum 300 = limit 300
        {200, 255, 255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0},        // limit below K: no colour ink
        {300, 0, 0, 0, 50, 0, 0, 0, 0, 0, 50, 0, 0},
    };
    for (const Case& c : cases) {
        int C = c.C, M = c.M, Y = c.Y, K = c.K, e4 = c.e4, e5 = c.e5;
        LimitTotalInk(UcrSettings{0, 0, 1, 1, c.maxInk, 1}, C, M, Y, K, e4, e5);
        EXPECT_EQ(std::tie(C, M, Y, K, e4, e5), std::tie(c.eC, c.eM, c.eY, c.eK, c.e4x, c.e5x)) << c.maxInk;
    }
}

TEST(ApplyInkCurves, EachValueThroughItsOwnCurveOrIdentityWhenNotLoaded) {
    ProfileCurves curves = identityCurves();
    // With a constant curve the result names the curve that was used. The arguments start with
    // cyan but the curve array starts with black, which is why K, the fourth argument, comes out
    // as 10.
    for (int n = 0; n < 8; ++n) curves.ink[n].fill(static_cast<std::uint8_t>(10 + n));  // constant curve per ink
    int v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ApplyInkCurves(curves, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    // C by Cyan, M by Magenta, Y by Yellow, K by Black, then Orange, Green, Red, Blue
    const int expected[8] = {11, 12, 13, 10, 14, 15, 16, 17};
    for (int n = 0; n < 8; ++n) EXPECT_EQ(v[n], expected[n]) << n;

    int w[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ApplyInkCurves(ProfileCurves{}, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(w[n], n + 1);
}

TEST(InkConverter, EqualsTheStepByStepFunctions) {
    ProfileCurves curves = identityCurves();
    // Three bent curves make the black generation steps matter; with identity curves a mixed-up
    // index could pass unnoticed. The values stay within a byte: the last curve ends at 127 + 100
    // = 227.
    for (int i = 0; i < 256; ++i) {
        curves.blackGen[KR_TO_L][i] = static_cast<std::uint8_t>(std::sqrt(i / 255.0) * 255);
        curves.blackGen[CR_TO_L][i] = static_cast<std::uint8_t>(i * i / 255);
        curves.blackGen[L_TO_KR][i] = static_cast<std::uint8_t>(i / 2 + 100);
    }
    const UcrSettings ucrs[] = {{0.2, 0.5, 0.8, 1.0, 510, 1}, {0.1, 0.3, 0.9, 0.7, 300, 0}, halfGcr(700)};
    // A fixed seed makes the sequence the same on each run, so a failure can be repeated.
    std::mt19937 rng(1);
    for (const UcrSettings& ucr : ucrs) {
        const InkConverter conv(curves, ucr);
        for (int K = 0; K < 256; ++K) {
            int C = rng() % 256, M = rng() % 256, Y = rng() % 256, e4 = rng() % 256, e5 = rng() % 256;
            // The copies must be taken before the first call, because the step functions overwrite
            // C, M, Y, K1, e4 and e5.
            int C2 = C, M2 = M, Y2 = Y, K2 = K, f4 = e4, f5 = e5, K1 = K;
            GenerateBlack(curves, ucr, C, M, Y, K1);
            LimitTotalInk(ucr, C, M, Y, K1, e4, e5);
            conv.generateBlack(C2, M2, Y2, K2);
            conv.limitTotalInk(C2, M2, Y2, K2, f4, f5);
            ASSERT_EQ(std::tie(C, M, Y, K1, e4, e5), std::tie(C2, M2, Y2, K2, f4, f5)) << "K " << K;
        }
    }
}

}  // namespace
}  // namespace nj4
