/*
 * Checks the conversions between display RGB, XYZ, Lab, the appearance coordinates Jab and the
 * cube coordinates Cxyz. ColorState holds the display model, the viewing conditions, the black
 * offset and the out-of-gamut flag that the conversions share, so each test creates its own. Fixed
 * reference values pin the formulas, round trips check that each pair of functions are inverses,
 * and a final sweep looks for results that are not finite.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Drivers/Gamut/color_conversions.h"

namespace nj4 {
namespace {

TEST(ColorConversions, DisplayColoursGiveTheirAppearanceValues) {
    struct Case {
        int r, g, b;
        double J, ac, bc;
    };
    // The references have two decimals, hence the tolerance of 0.005. Black has a J of 4.77, not
    // 0. The way back must give the exact bytes.
    const Case cases[] = {
        {255, 255, 255, 100.00, 0.00, 0.00}, {0, 0, 0, 4.77, -0.16, -0.09},      {128, 128, 128, 41.85, -0.02, -0.01},
        {255, 0, 0, 46.37, 169.91, 82.56},   {0, 0, 255, 18.93, -8.49, -163.87},
    };
    ColorState s;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        const Jab p = RGB_To_JAB(s, c.r, c.g, c.b);
        EXPECT_NEAR(p.J, c.J, 0.005);
        EXPECT_NEAR(p.ac, c.ac, 0.005);
        EXPECT_NEAR(p.bc, c.bc, 0.005);
        EXPECT_EQ(JAB_To_RGB(s, p), (Rgb{c.r, c.g, c.b}));
    }
    // Greys stay near the J axis.
    const Jab grey = RGB_To_JAB(s, 128, 128, 128);
    EXPECT_LT(std::abs(grey.ac), 0.05);
    EXPECT_LT(std::abs(grey.bc), 0.05);
}

TEST(ColorConversions, EccentricityFollowsItsTable) {
    // The table has e = 0.8, 0.7, 1.0 and 1.2 at hues 20.14, 90, 164.25 and 237.53, with straight
    // lines between: 55.07 lies midway between the first two, giving 0.75. The last stretch wraps
    // round to 380.14, so hue 360 gives 1.2 - 0.4 * 122.47/142.61 = 0.8565, the same as hue 0.
    const std::pair<double, double> points[] = {{0, 0.8565},   {20.14, 0.8},  {90, 0.7},        {164.25, 1.0},
                                                {237.53, 1.2}, {55.07, 0.75}, {359.999, 0.8565}};
    for (auto [h, e] : points) EXPECT_NEAR(Eccentricity(h), e, 1e-4) << h;
}

TEST(ColorConversions, CubeCoordinatesClampAndCarryTheBlackOffset) {
    // u and v are ac and bc divided by 180, and w is J/50 - 1, each limited to -1..1. So 200/180
    // and 120/50 - 1 = 1.4 both become 1, while -90 gives -0.5.
    const Cxyz high = JAB_To_CXYZ({120, 200, -90});
    EXPECT_DOUBLE_EQ(high.u, 1);
    EXPECT_DOUBLE_EQ(high.v, -0.5);
    EXPECT_DOUBLE_EQ(high.w, 1);
    const Cxyz centre = JAB_To_CXYZ({50, 0, 0});
    EXPECT_EQ(centre.u, 0);
    EXPECT_EQ(centre.v, 0);
    EXPECT_EQ(centre.w, 0);
    // Outside the cube the inverse simply continues: 2 * 180 = 360 and (-3 + 1) * 50 = -100.
    const Jab back = CXYZ_To_JAB({2, -1, -3});  // no clamping on the way back
    EXPECT_DOUBLE_EQ(back.ac, 360);
    EXPECT_DOUBLE_EQ(back.J, -100);

    ColorState s;
    // Only the first two parts of the offset act: w stays -1 at the bottom despite the 0.7. The
    // shift is complete at black (w = -1) and gone at white (w = 1).
    s.blackOffset = {0.1, -0.05, 0.7};
    const Cxyz bottom = ApplyBlackOffset(s, {0, 0, -1});
    EXPECT_DOUBLE_EQ(bottom.u, 0.1);
    EXPECT_DOUBLE_EQ(bottom.v, -0.05);
    EXPECT_DOUBLE_EQ(bottom.w, -1);
    const Cxyz top = ApplyBlackOffset(s, {0, 0, 1});
    EXPECT_EQ(top.u, 0);
    EXPECT_EQ(top.v, 0);
}

TEST(ColorConversions, OutOfGamutFlagHasATolerance) {
    struct Case {
        double linear;
        int byte;
        bool flag;
    };
    // An overshoot of 0.00005 counts as rounding and sets no flag; 0.01 does. The byte is clamped
    // to 0..255 either way.
    const Case cases[] = {
        {1.00005, 255, false}, {1.01, 255, true}, {-0.00005, 0, false}, {-0.01, 0, true}, {1.0, 255, false}};
    for (const Case& c : cases) {
        // A new state per case, so that a flag set by one case cannot show up in the next.
        ColorState s;
        // Going through the display's own matrix lets the conversion recover the chosen linear
        // values, so only red leaves the range.
        const Vec3 xyz = MulMatrix3Vec(s.display.matrix, {c.linear, 0.5, 0.5});
        const Rgb rgb = XYZ_To_RGB(s, xyz);
        EXPECT_EQ(rgb.r, c.byte) << c.linear;
        EXPECT_EQ(s.outOfGamut, c.flag) << c.linear;
    }
}

TEST(ColorConversions, RoundTripsInsideTheDisplayGamut) {
    ColorState s;
    const ViewingConditions* conditions[] = {&s.monitor, &s.print, &s.calibratedConditions};
    // Steps of 15 land exactly on 255, so the 18 levels per channel include the corners of the
    // display gamut, where clamping or the flag would first show.
    for (int r = 0; r <= 255; r += 15) {
        for (int g = 0; g <= 255; g += 15) {
            for (int b = 0; b <= 255; b += 15) {
                const Vec3 xyz = RGB_To_XYZ(s, r, g, b);
                for (const ViewingConditions* vc : conditions) {
                    const Vec3 back = JAB_To_XYZ(*vc, XYZ_To_JAB(*vc, xyz));
                    ASSERT_NEAR(back.x, xyz.x, 1e-6) << r << "," << g << "," << b;
                    ASSERT_NEAR(back.y, xyz.y, 1e-6);
                    ASSERT_NEAR(back.z, xyz.z, 1e-6);
                }
                ASSERT_EQ(JAB_To_RGB(s, RGB_To_JAB(s, r, g, b)), (Rgb{r, g, b}));
                const Lab lab = RGB_To_LAB(s, r, g, b);
                const Lab labBack = JAB_To_LAB(s, LAB_To_JAB(s, lab));
                ASSERT_NEAR(labBack.L, lab.L, 1e-6);
                ASSERT_NEAR(labBack.a, lab.a, 1e-6);
                ASSERT_NEAR(labBack.b, lab.b, 1e-6);
            }
        }
    }
    EXPECT_FALSE(s.outOfGamut);
}

TEST(ColorConversions, WhitesAreAligned) {
    ColorState s;
    const Jab labWhite = LAB_To_JAB(s, {100, 0, 0});
    EXPECT_NEAR(labWhite.J, 100, 1e-9);
    EXPECT_NEAR(labWhite.ac, 0, 1e-9);
    EXPECT_NEAR(labWhite.bc, 0, 1e-9);
    const Lab back = JAB_To_LAB(s, {100, 0, 0});
    EXPECT_NEAR(back.L, 100, 1e-9);
    EXPECT_NEAR(back.a, 0, 1e-9);
    // The adopted white itself is not neutral (incomplete adaptation).
    const Jab adopted = XYZ_To_JAB(s.print, s.printWhite);
    EXPECT_GT(std::hypot(adopted.ac, adopted.bc), 0.01);
}

TEST(ColorConversions, PrintConditionsFollowTheWhiteOnlyAfterAReset) {
    ColorState s;
    const Jab before = LAB_To_JAB(s, {50, 20, -30});
    // The white is doubled on purpose: the reset must scale it back to Y = 1, so x returns to
    // 0.9642.
    s.printWhite = {0.9642 * 2, 2, 0.8249 * 2};
    // Conversions use the conditions computed earlier, so assigning a new white has no effect
    // until ResetViewingConditions runs. Code that changes printWhite must call it.
    EXPECT_NEAR(LAB_To_JAB(s, {50, 20, -30}).J, before.J, 1e-12);
    ResetViewingConditions(s);
    EXPECT_DOUBLE_EQ(s.printWhite.y, 1);
    EXPECT_NEAR(s.printWhite.x, 0.9642, 1e-12);
    EXPECT_NEAR(s.print.white.z, 0.8249, 1e-12);
    const Jab after = LAB_To_JAB(s, {50, 20, -30});
    // The two differences are added because the test does not depend on which coordinate moves.
    EXPECT_GT(std::abs(after.ac - before.ac) + std::abs(after.bc - before.bc), 0.01);
}

TEST(ColorConversions, DisplayJIsRaisedToAHundredth) {
    ColorState s;
    // J = 0 and J = -40 must both give the colour of J = 0.01, which keeps the inverse model away
    // from zero and negative lightness.
    EXPECT_EQ(JAB_To_RGB(s, {0, 10, -5}), JAB_To_RGB(s, {0.01, 10, -5}));
    EXPECT_EQ(JAB_To_RGB(s, {-40, 10, -5}), JAB_To_RGB(s, {0.01, 10, -5}));
}

TEST(ColorConversions, CalibratedMonitorInvertsItsOwnModel) {
    ColorState s;
    const Mat3& m = s.display.matrix;
    // The primaries are the columns of the display matrix, so m also serves as the forward model
    // below. The three gammas differ, so swapped channels would be noticed.
    SetCalibratedMonitor(s, {m.m[0][0], m.m[1][0], m.m[2][0]}, {m.m[0][1], m.m[1][1], m.m[2][1]},
                         {m.m[0][2], m.m[1][2], m.m[2][2]}, {1.8, 2.0, 2.4}, {0.95, 1.0, 1.09}, {0.95, 1.0, 1.09}, 60,
                         0.02);
    for (const Rgb c : {Rgb{10, 200, 30}, Rgb{255, 255, 255}, Rgb{128, 64, 250}}) {
        // The forward path is built by hand, from bytes through the power law and the matrix to
        // Jab, so the function under test is not checked against its own code.
        const Vec3 lin{std::pow(c.r / 255.0, 1.8), std::pow(c.g / 255.0, 2.0), std::pow(c.b / 255.0, 2.4)};
        const Jab p = XYZ_To_JAB(s.calibratedConditions, MulMatrix3Vec(m, lin));
        EXPECT_EQ(JAB_To_CalibratedRGB(s, p), c);
    }
    EXPECT_FALSE(s.outOfGamut);
}

TEST(ColorConversions, MatrixInverse) {
    ColorState s;
    const Mat3 inv = InvertMatrix3(s.display.matrix);
    for (int c = 0; c < 3; ++c) {
        // Sending a unit vector through the matrix and then its inverse gives one column of the
        // product, which must be the same column of the identity.
        const Vec3 col =
            MulMatrix3Vec(inv, MulMatrix3Vec(s.display.matrix, {c == 0 ? 1.0 : 0, c == 1 ? 1.0 : 0, c == 2 ? 1.0 : 0}));
        EXPECT_NEAR(col.x, c == 0, 1e-12);
        EXPECT_NEAR(col.y, c == 1, 1e-12);
        EXPECT_NEAR(col.z, c == 2, 1e-12);
    }
    // The second row is twice the first, so the determinant is 0; the result is then a zero matrix
    // instead of a division by zero.
    const Mat3 singular{{{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}};
    const Mat3 zero = InvertMatrix3(singular);
    for (auto& row : zero.m)
        for (double v : row) EXPECT_EQ(v, 0);
    // Red is in the lowest byte of the packed colour and blue in the third.
    EXPECT_EQ(ColorToRGB(0x00804020u), (Rgb{0x20, 0x40, 0x80}));
}

// Every conversion is total: a sweep over and beyond the ranges (J = 0,
// negative chroma coordinates, XYZ of 0 and below) gives finite results.
TEST(ColorConversions, NoNonFiniteResultForFiniteInput) {
    ColorState s;
    // A nonzero offset makes the path from cube coordinates to print XYZ take part in the sweep.
    s.blackOffset = {0.05, -0.03, 0};
    auto finite3 = [](double a, double b, double c) {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
    };
    const double js[] = {-50, -1, 0, 0.005, 1, 50, 99.9, 100, 150, 400};
    // The values of 1e-12 on either side of 0 test points almost on the neutral axis, where hue is
    // barely defined.
    const double cs[] = {-500, -180, -1e-12, 0, 1e-12, 0.3, 90, 180, 600};
    for (double J : js) {
        for (double ac : cs) {
            for (double bc : cs) {
                const Jab p{J, ac, bc};
                for (const ViewingConditions* vc : {&s.monitor, &s.print, &s.calibratedConditions}) {
                    const Vec3 x = JAB_To_XYZ(*vc, p);
                    ASSERT_TRUE(finite3(x.x, x.y, x.z)) << J << " " << ac << " " << bc;
                }
                const Lab lab = JAB_To_LAB(s, p);
                ASSERT_TRUE(finite3(lab.L, lab.a, lab.b)) << J << " " << ac << " " << bc;
                const Vec3 px = CXYZ_To_PrintXYZ(s, JAB_To_CXYZ(p));
                ASSERT_TRUE(finite3(px.x, px.y, px.z));
                const Rgb rgb = JAB_To_RGB(s, p);
                const Rgb cal = JAB_To_CalibratedRGB(s, p);
                // The byte results are integers, so they are tested for range instead of for being
                // finite.
                for (int v : {rgb.r, rgb.g, rgb.b, cal.r, cal.g, cal.b}) ASSERT_TRUE(v >= 0 && v <= 255);
            }
        }
    }
    // Zero and negative XYZ would break a plain root or fractional power, and 3 lies well above
    // white.
    const double xs[] = {-1, -0.01, 0, 1e-9, 0.3, 1, 3};
    for (double X : xs) {
        for (double Y : xs) {
            for (double Z : xs) {
                for (const ViewingConditions* vc : {&s.monitor, &s.print, &s.calibratedConditions}) {
                    const Jab p = XYZ_To_JAB(*vc, {X, Y, Z});
                    ASSERT_TRUE(finite3(p.J, p.ac, p.bc)) << X << " " << Y << " " << Z;
                }
                const Lab lab = XYZ_To_LAB(s, {X, Y, Z});
                ASSERT_TRUE(finite3(lab.L, lab.a, lab.b));
            }
        }
    }
    // Also feeds bytes outside 0..255: v = 300 gives the colour (300, -45, 300).
    for (int v : {-40, 0, 300}) {
        const Jab p = RGB_To_JAB(s, v, 255 - v, v);
        ASSERT_TRUE(finite3(p.J, p.ac, p.bc));
    }
    // Input channels are clamped first, so -40 acts as 0 and 300 as 255.
    EXPECT_EQ(RGB_To_JAB(s, -40, 300, 0).J, RGB_To_JAB(s, 0, 255, 0).J);
}

}  // namespace
}  // namespace nj4
