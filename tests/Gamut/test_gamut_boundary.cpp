#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/source_gamut.h"
#include "gamut_fixtures.h"

namespace nj4 {
namespace {

using test::ElevationCentre;
using test::HueCentre;
using test::kHueWidth;
using test::SetPoint;
using test::SphereGrid;

TEST(GamutBoundary, SegmentIndicesOfDirections) {
    EXPECT_EQ(HueIndex(2 * kPi - 0.0001), 20);
    EXPECT_EQ(HueIndex(-0.0001), 20);
    EXPECT_EQ(HueIndex(0), 0);
    EXPECT_EQ(HueIndex(kHueWidth * 3.5), 3);
    EXPECT_EQ(ElevationIndex(kPi / 2), 20);
    EXPECT_EQ(ElevationIndex(-kPi / 2), 0);
    EXPECT_EQ(ElevationIndex(0), 10);
}

TEST(GamutBoundary, ResetPutsEveryPointAtItsCentreDirection) {
    GamutGrid g;
    ResetGamut(g, 5);
    EXPECT_EQ(g.blackJ, 45);
    for (int h = 0; h < kGamutSteps; ++h) {
        for (int e = 0; e < kGamutSteps; ++e) {
            const GamutSegment& s = g.at(h, e);
            ASSERT_EQ(s.count, 0);
            const Polar p = ToPolar({s.J, s.ac, s.bc});
            EXPECT_NEAR(p.radius, 5, 1e-5);
            EXPECT_NEAR(p.elevation, ElevationCentre(e), 1e-5);
            EXPECT_EQ(HueIndex(p.hue), h);
        }
    }
    const GamutState state;
    EXPECT_EQ(state.printer.blackJ, 50);
    EXPECT_EQ(state.source.blackJ, 0);
    EXPECT_EQ(state.adjusted.blackJ, 0);
}

TEST(GamutBoundary, AddKeepsTheFarthestPointPerSegment) {
    GamutGrid g;
    ResetGamut(g, 5);
    const GamutGrid reset = g;
    AddGamutPoint(g, {80, 0.4, 0});  // chroma 0.4: no reliable hue
    EXPECT_EQ(std::memcmp(&g.segments, &reset.segments, sizeof g.segments), 0);

    const Jab far{60, 30, 10}, nearer{58, 20, 7};
    const Polar q = ToPolar(far);
    GamutSegment& s = g.at(HueIndex(q.hue), ElevationIndex(q.elevation));
    AddGamutPoint(g, far);
    EXPECT_EQ(s.count, 1);
    EXPECT_FLOAT_EQ(s.ac, 30);
    EXPECT_FLOAT_EQ(s.radius, float(q.radius));
    AddGamutPoint(g, nearer);
    EXPECT_EQ(s.count, 1);
    EXPECT_FLOAT_EQ(s.J, 60);
    AddGamutPoint(g, {62, 33, 11});
    EXPECT_EQ(s.count, 2);
    EXPECT_FLOAT_EQ(s.J, 62);
}

TEST(GamutBoundary, ClipPullsAPointIntoItsSegment) {
    struct Case {
        int h, e;
        double hueIn, elevationIn, radiusIn;
        double hueOut, elevationOut, radiusOut;
    };
    const double lo20 = 20 * kHueWidth;
    const Case cases[] = {
        // just below 0 in segment 20: turned by 2 pi, already inside
        {20, 10, -0.01, 0.0, 30, 2 * kPi - 0.01, 0.0, 30},
        // just above 0 in segment 20: clamped to the near end (2 pi)
        {20, 10, 0.01, 0.0, 30, 2 * kPi, 0.0, 30},
        // just below 0 in segment 0: clamped to the near end (0)
        {0, 10, -0.01, 0.0, 30, 0, 0.0, 30},
        // hue and elevation beyond the segment, radius below the minimum
        {20, 3, 3.0, 1.0, 0.1, lo20, 4 * test::kElevationWidth - kPi / 2, 0.5},
    };
    for (const Case& c : cases) {
        GamutGrid g;
        ResetGamut(g, 0);
        SetPoint(g, c.h, c.e, FromPolar({c.hueIn, c.elevationIn, c.radiusIn}));
        ClipToSegment(g, c.h, c.e);
        const GamutSegment& s = g.at(c.h, c.e);
        const Jab expected = FromPolar({c.hueOut, c.elevationOut, c.radiusOut});
        EXPECT_NEAR(s.J, expected.J, 1e-4) << c.hueIn;
        EXPECT_NEAR(s.ac, expected.ac, 1e-4) << c.hueIn;
        EXPECT_NEAR(s.bc, expected.bc, 1e-4) << c.hueIn;
    }
    GamutGrid g = SphereGrid(10);
    const GamutGrid before = g;
    ClipToSegment(g, 4, 21);
    ClipToSegment(g, 4, -1);
    EXPECT_EQ(std::memcmp(&g.segments, &before.segments, sizeof g.segments), 0);
}

TEST(GamutBoundary, HueGapIsFilledOnTheChordBetweenItsNeighbours) {
    // Band 10 (around J 50): points of radius 30 at the centre hues, with
    // segments 5..7 emptied.
    GamutGrid g;
    ResetGamut(g, 5);
    for (int h = 0; h < kGamutSteps; ++h)
        if (h < 5 || h > 7) SetPoint(g, h, 10, FromPolar({HueCentre(h), 0, 30}));
    FillHueGaps(g, 10);
    // The chord from hue 8 to hue 4 seen along each empty segment's own direction.
    const double mid = (HueCentre(4) + HueCentre(8)) / 2, half = (HueCentre(8) - HueCentre(4)) / 2;
    for (int h = 5; h <= 7; ++h) {
        const GamutSegment& s = g.at(h, 10);
        EXPECT_EQ(s.count, 1);
        EXPECT_NEAR(std::atan2(s.bc, s.ac), HueCentre(h), 1e-5);
        EXPECT_NEAR(std::hypot(s.ac, s.bc), 30 * std::cos(half) / std::cos(HueCentre(h) - mid), 1e-3) << h;
        EXPECT_NEAR(s.J, 50, 1e-4);
    }
}

TEST(GamutBoundary, GapsWithNeighboursSevenApartStayEmpty) {
    GamutGrid g;
    ResetGamut(g, 0);
    SetPoint(g, 0, 10, FromPolar({HueCentre(0), 0, 30}));
    SetPoint(g, 7, 10, FromPolar({HueCentre(7), 0, 30}));
    for (int h = 8; h < kGamutSteps; ++h) SetPoint(g, h, 10, FromPolar({HueCentre(h), 0, 30}));
    const GamutGrid before = g;
    FillHueGaps(g, 10);
    for (int h = 1; h <= 6; ++h) {
        EXPECT_EQ(g.at(h, 10).count, 0) << h;
        EXPECT_FLOAT_EQ(g.at(h, 10).J, before.at(h, 10).J);
    }
    // Along elevation: one band filled at 3, next at 10 -> 4..9 stay empty.
    GamutGrid c;
    ResetGamut(c, 0);
    SetPoint(c, 2, 3, FromPolar({HueCentre(2), ElevationCentre(3), 30}));
    SetPoint(c, 2, 10, FromPolar({HueCentre(2), ElevationCentre(10), 30}));
    FillElevationGaps(c, 2, 100, 10);
    for (int e = 4; e <= 9; ++e) EXPECT_EQ(c.at(2, e).count, 0) << e;
}

TEST(GamutBoundary, ElevationGapIsFilledInItsOwnElevationPlane) {
    // Column 3: bands 9 and 11 hold mirror points, band 10 is empty; band 20
    // is empty below the top pole.
    GamutGrid g;
    ResetGamut(g, 5);
    const double th = HueCentre(3);
    SetPoint(g, 3, 9, {47, 30 * std::cos(th), 30 * std::sin(th)});
    SetPoint(g, 3, 11, {53, 30 * std::cos(th), 30 * std::sin(th)});
    SetPoint(g, 3, 19, FromPolar({th, ElevationCentre(19), 40}));
    FillElevationGaps(g, 3, 100, 5);

    const GamutSegment& mid = g.at(3, 10);
    EXPECT_EQ(mid.count, 1);
    EXPECT_NEAR(mid.J, 50, 1e-4);
    EXPECT_NEAR(std::hypot(mid.ac, mid.bc), 30, 1e-4);

    // Band 20: where the chord from band 19's point to (C 0, J 100) meets
    // the ray from the centre at band 20's centre elevation.
    const Jab p19 = FromPolar({th, ElevationCentre(19), 40});
    const double c19 = test::Chroma(p19), j19 = p19.J - 50;
    const double phi = ElevationCentre(20);
    // Solve s*(cos phi, sin phi) = (c19, j19) + t*((0, 50) - (c19, j19)).
    const double dx = -c19, dy = 50 - j19;
    const double t = (std::sin(phi) * c19 - std::cos(phi) * j19) / (std::cos(phi) * dy - std::sin(phi) * dx);
    const double top = g.at(3, 20).J, topC = std::hypot(g.at(3, 20).ac, g.at(3, 20).bc);
    EXPECT_EQ(g.at(3, 20).count, 1);
    EXPECT_NEAR(topC, c19 + t * dx, 1e-3);
    EXPECT_NEAR(top - 50, j19 + t * dy, 1e-3);
}

TEST(GamutBoundary, TurningAngleSignAndDegenerateEdges) {
    const Vec3 up{0, 0, 1000};
    EXPECT_NEAR(TurningAngle({0, 0, 50}, {1, 0, 50}, {2, 0, 50}, up), 0, 1e-7);
    // Counter-clockwise seen from above: positive; clockwise: negative.
    EXPECT_NEAR(TurningAngle({0, 0, 50}, {1, 0, 50}, {1, 1, 50}, up), kPi / 2, 1e-12);
    EXPECT_NEAR(TurningAngle({1, 1, 50}, {1, 0, 50}, {0, 0, 50}, up), -kPi / 2, 1e-12);
    // A zero-length edge divides by the substitute and gives pi/2, not NaN.
    EXPECT_NEAR(TurningAngle({1, 0, 50}, {1, 0, 50}, {2, 0, 50}, up), kPi / 2, 1e-12);
}

TEST(GamutBoundary, SmoothingRemovesADentAndThenSettles) {
    GamutGrid g;
    ResetGamut(g, 0);
    for (int h = 0; h < kGamutSteps; ++h) SetPoint(g, h, 10, FromPolar({HueCentre(h), 0, h == 5 ? 20.0 : 30.0}));
    const double minAngle = 0.2;  // below the 0.299 turn of the regular polygon
    EXPECT_TRUE(SmoothHueBand(g, 10, minAngle));
    const GamutSegment& s = g.at(5, 10);
    EXPECT_NEAR(std::hypot(s.ac, s.bc), 30 * std::cos(kHueWidth), 1e-3);
    EXPECT_NEAR(std::atan2(s.bc, s.ac), HueCentre(5), 1e-5);
    int passes = 0;
    while (SmoothHueBand(g, 10, minAngle) && passes < 50) ++passes;
    EXPECT_LT(passes, 50) << "repeating the pass must settle";
    EXPECT_NEAR(std::hypot(g.at(12, 10).ac, g.at(12, 10).bc), 30, 1e-4);  // convex part untouched

    // Elevation column with a dent at band 8 on a sphere.
    GamutGrid c = SphereGrid(40);
    const double th = HueCentre(6);
    SetPoint(c, 6, 8, FromPolar({th, ElevationCentre(8), 25}));
    EXPECT_TRUE(SmoothElevationColumn(c, 6, minAngle / 2, 10));
    const Polar p = ToPolar({c.at(6, 8).J, c.at(6, 8).ac, c.at(6, 8).bc});
    EXPECT_NEAR(p.radius, 40 * std::cos(test::kElevationWidth), 1e-3);
    EXPECT_NEAR(p.elevation, ElevationCentre(8), 1e-5);
}

TEST(GamutBoundary, BoundaryAtHueInterpolatesTheBand) {
    const GamutGrid g = SphereGrid(30);
    const Jab atCentre = BoundaryAtHue(g, 10, HueCentre(4));
    EXPECT_NEAR(test::Chroma(atCentre), 30, 1e-4);
    // Half way between two centres: on the chord.
    const double between = HueCentre(4) + kHueWidth / 2;
    const Jab onChord = BoundaryAtHue(g, 10, between);
    EXPECT_NEAR(test::Chroma(onChord), 30 * std::cos(kHueWidth / 2), 1e-3);
    EXPECT_NEAR(std::atan2(onChord.bc, onChord.ac), between, 1e-4);
    EXPECT_NEAR(MaxChromaAtHue(g, HueCentre(4)), 30, 1e-4);
}

TEST(GamutBoundary, DistanceAlongRayToASphere) {
    const GamutGrid g = SphereGrid(40);  // black J 10
    const double h = HueCentre(7);
    struct Case {
        double elevation, radius, focalJ, expected;
    };
    const Case cases[] = {
        {ElevationCentre(10), 20, 50, 40},  // from the centre: the sphere's radius
        {ElevationCentre(14), 5, 50, 40},
        {kPi / 2, 30, 50, 50},   // grey above the focus: 100 - Jf
        {-kPi / 2, 30, 60, 50},  // grey below: |black J - Jf|
        {0, 1.0, 50, 0},         // grey at the focus
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BoundaryDistanceAlongRay(g, h, c.elevation, c.radius, c.focalJ, g.blackJ), c.expected, 1e-3)
            << c.elevation;
}

TEST(GamutBoundary, RadiusInADirection) {
    const GamutGrid g = SphereGrid(40);
    EXPECT_NEAR(BoundaryRadius(g, HueCentre(3), ElevationCentre(12), 300, 0, 50), 40, 1e-3);
    // Between two band centres: on the chord.
    const double between = ElevationCentre(12) + test::kElevationWidth / 2;
    EXPECT_NEAR(BoundaryRadius(g, HueCentre(3), between, 300, 0, 50), 40 * std::cos(test::kElevationWidth / 2), 1e-3);
    // Near a pole.
    EXPECT_EQ(BoundaryRadius(g, 0, kPi / 2, 300, 0, 20), 50);
    EXPECT_EQ(BoundaryRadius(g, 0, -kPi / 2, 300, 0, 20), 30);
}

TEST(SourceGamut, EnclosesTheDisplayCube) {
    ColorState colour;
    GamutState gamut;
    BuildSourceGamut(colour, gamut);
    EXPECT_NEAR(gamut.source.blackJ, 4.77, 0.005);
    const auto core = std::make_unique<ColourCore>();  // a driver's core starts with it built
    EXPECT_EQ(std::memcmp(&core->gamut.source.segments, &gamut.source.segments, sizeof gamut.source.segments), 0);
    EXPECT_EQ(core->gamut.source.blackJ, gamut.source.blackJ);
    EXPECT_EQ(gamut.printer.blackJ, 50);  // the source build leaves the printer gamut alone
    for (const Rgb c : {Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{0, 0, 255}, Rgb{255, 255, 0}, Rgb{0, 128, 255}}) {
        const Jab p = RGB_To_JAB(colour, c.r, c.g, c.b);
        const Polar q = ToPolar(p);
        const double d = BoundaryDistanceAlongRay(gamut.source, q.hue, q.elevation, q.radius, 50, gamut.source.blackJ);
        // Chords between the segment points cut a little inside the cusps.
        EXPECT_GT(d, 0.94 * q.radius) << c.r << "," << c.g << "," << c.b;
        EXPECT_LT(d, 1.02 * q.radius) << c.r << "," << c.g << "," << c.b;
    }
}

}  // namespace
}  // namespace nj4
