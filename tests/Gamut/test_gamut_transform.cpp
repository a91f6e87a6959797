/*
 * Exercises the mapping of colours from the source gamut into the printer gamut, from single
 * curves up to the chain that ends in ink amounts. The mapping tests use spheres around J 50 as
 * gamuts, so expected radii can be worked out by hand; a colour is changed in place and often read
 * back in polar form. The profile tests first write a file to a temporary directory, then check
 * what loading it puts into the colour core.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/source_gamut.h"
#include "gamut_fixtures.h"
#include "platform/ini.h"
#include "temp_home.h"

namespace nj4 {
namespace {

using test::ElevationCentre;
using test::HueCentre;
using test::SphereGrid;

double Deg(double d) { return d * kPi / 180; }

TEST(GamutTransform, HueParameterInterpolatesBetweenAnchors) {
    GmaSettings g = DefaultGmaSettings();
    g.anchors[11].params[4] = 1.0;  // Magenta
    g.anchors[0].params[4] = 0.0;   // Maroon
    g.anchors[3].params[4] = -0.5;  // Yellow
    EXPECT_DOUBLE_EQ(HueParameter(g, 4, g.anchors[3].hue), -0.5);
    EXPECT_DOUBLE_EQ(HueParameter(g, 4, g.anchors[11].hue), 1.0);
    // Hue 0 lies between the last anchor and the first, so Magenta counts as 336.81 - 360 =
    // -23.19: t = 23.19 / 30.16, about 0.769, which leaves about 0.231. Whole turns of the hue
    // must not change the result.
    const double t = (0 - (336.81 - 360)) / (6.97 - (336.81 - 360));
    EXPECT_NEAR(HueParameter(g, 4, 0), 1.0 - t, 1e-12);
    EXPECT_NEAR(HueParameter(g, 4, 2 * kPi), 1.0 - t, 1e-12);
    EXPECT_NEAR(HueParameter(g, 4, -2 * kPi + Deg(336.81)), 1.0, 1e-12);
    // Half way from Orange (0) to Yellow (-0.5).
    EXPECT_NEAR(HueParameter(g, 4, Deg((47.78 + 102.64) / 2)), -0.25, 1e-12);
}

TEST(GamutTransform, FocalLightnessAndContrastCurve) {
    GmaSettings g = DefaultGmaSettings();
    for (double J : {0.0, 30.0, 50.0, 99.0}) EXPECT_EQ(FocalLightness(g, J, 1.0), 50);
    for (auto& a : g.anchors) {
        a.params[kParamTarget] = 0.2;
        a.params[kParamTargetSpread] = 0.2;
    }
    // With target and spread both 0.2 the focus follows J but is held between 50 and 70; the
    // defaults above pin it at 50.
    EXPECT_EQ(FocalLightness(g, 20, 1.0), 50);
    EXPECT_EQ(FocalLightness(g, 65, 1.0), 65);
    EXPECT_EQ(FocalLightness(g, 90, 1.0), 70);

    struct Case {
        double contrast, x, y;
    };
    // The values fit a line between the knots (contrast / 4, 0.1) and (1 - contrast / 4, 0.9). At
    // 0.44 the knots are at 0.11 and 0.89; at 0 they reach the ends, so 0.25 gives 0.1 + 0.25 *
    // 0.8 = 0.3. Input below 0 gives 0.
    const Case cases[] = {{0.44, 0, 0},     {0.44, 0.11, 0.1}, {0.44, 0.89, 0.9}, {0.44, 1, 1},
                          {0.44, 0.5, 0.5}, {0.44, -3, 0},     {0.0, 0.25, 0.3},  {0.0, 1, 0.9}};
    for (const Case& c : cases) {
        g.contrast = c.contrast;
        EXPECT_NEAR(ContrastCurve(g, c.x), c.y, 1e-12) << c.contrast << " " << c.x;
    }
}

// Printer gamut a sphere of radius 30 with black J 20, adjusted source a
// sphere of radius 45 (black J 5); all parameters 0.
struct Spheres {
    Spheres(double printerRadius = 30, double sourceRadius = 45) {
        gamut.printer = SphereGrid(printerRadius);
        // Both are filled because the tests call ApplyGma without running AdjustSourceGamut first.
        gamut.source = gamut.adjusted = SphereGrid(sourceRadius);
    }
    GmaState gma;
    GamutState gamut;
};

// Keeps to segment centre directions, where the grid reaches the full sphere radius. Half way
// between two centres the boundary is a chord, and a radius of 30 shrinks to about 29.7.
Jab Colour(int h, int e, double radius) { return FromPolar({HueCentre(h), ElevationCentre(e), radius}); }

TEST(GamutTransform, InsideTheKneeColoursKeepTheirPlace) {
    Spheres s;
    for (int h : {0, 5, 13, 20}) {
        for (int e : {2, 9, 10, 16}) {
            // The knee is at 0.85 of the printer's 30, that is 25.5, so the last radius is just
            // inside it.
            for (double r : {5.0, 15.0, 0.85 * 30 - 0.01}) {
                Jab p = Colour(h, e, r);
                const Jab before = p;
                ApplyGma(s.gma, s.gamut, p);
                EXPECT_NEAR(p.J, before.J, 1e-9) << h << " " << e << " " << r;
                EXPECT_NEAR(p.ac, before.ac, 1e-9);
                EXPECT_NEAR(p.bc, before.bc, 1e-9);
            }
        }
    }
}

TEST(GamutTransform, SourceBoundaryLandsOnThePrinterBoundary) {
    Spheres s;
    for (int h : {1, 8, 17}) {
        for (int e : {3, 10, 15}) {
            Jab p = Colour(h, e, 45);
            ApplyGma(s.gma, s.gamut, p);
            const Polar q = ToPolar(p);
            EXPECT_NEAR(q.radius, 30, 1e-3) << h << " " << e;
            EXPECT_NEAR(q.elevation, ElevationCentre(e), 1e-9);
            // ToPolar gives hues from -pi to pi while HueCentre runs up to 2 pi, so segment 17 has
            // to be turned back by a full circle.
            EXPECT_NEAR(q.hue, HueCentre(h) > kPi ? HueCentre(h) - 2 * kPi : HueCentre(h), 1e-9);
            // Half way through the compressed range: half way through [0.85 D, D].
            Jab mid = Colour(h, e, (0.85 * 30 + 45) / 2);
            ApplyGma(s.gma, s.gamut, mid);
            // x is the radius as a fraction of the source's reach, kappa the knee on that scale.
            // Radius 35.25 gives x = 0.783 and kappa = 0.567, so the result is 30 * (0.85 + 0.075)
            // = 27.75.
            const double x = (0.85 * 30 + 45) / 2 / 45, q0 = 30.0 / 45, kappa = q0 * 0.85;
            EXPECT_NEAR(ToPolar(mid).radius, 30 * (0.85 + (x - kappa) * 0.15 / (1 - kappa)), 1e-3);
        }
    }
    // Where the printer reaches farther than the source nothing expands.
    Spheres wide(45, 30);
    Jab p = Colour(4, 12, 30);
    const Jab before = p;
    ApplyGma(wide.gma, wide.gamut, p);
    EXPECT_NEAR(p.J, before.J, 1e-9);
    EXPECT_NEAR(p.ac, before.ac, 1e-9);
}

TEST(GamutTransform, HueShiftTurnsTheColour) {
    Spheres s;
    for (auto& a : s.gma.working.anchors) a.params[kParamHueShift] = 0.1;  // 5 degrees
    // Radius 10 is well inside the knee, so the turn is the only change to expect.
    Jab p = Colour(6, 10, 10);
    ApplyGma(s.gma, s.gamut, p);
    EXPECT_NEAR(std::atan2(p.bc, p.ac), HueCentre(6) + Deg(5), 1e-9);
    EXPECT_NEAR(ToPolar(p).radius, 10, 1e-9);
}

TEST(GamutTransform, LightnessChromaMapsBlackAndWhite) {
    Spheres s;
    // Replaces the spheres' own blacks, 5 and 20; J 4.77 must then land on 12 while 100 stays
    // fixed.
    s.gamut.source.blackJ = 4.77;
    s.gamut.printer.blackJ = 12;
    double J = 100, C = 0;
    AdjustLightnessChroma(s.gma, s.gamut, J, C, 0);
    EXPECT_EQ(J, 100);  // LC map off: nothing happens
    s.gma.lcMap = true;
    AdjustLightnessChroma(s.gma, s.gamut, J, C, 0);
    EXPECT_NEAR(J, 100, 1e-9);
    J = 4.77;
    AdjustLightnessChroma(s.gma, s.gamut, J, C, 0);
    EXPECT_NEAR(J, 12, 1e-9);
    // Saturation 0.5 keeps chroma; 0.75 multiplies it by 1.5.
    s.gma.working.saturation = 0.75;
    // J and C are both input and output, so they need new values before this call.
    J = 60;
    C = 20;
    AdjustLightnessChroma(s.gma, s.gamut, J, C, 1.0);
    EXPECT_NEAR(C, 30, 1e-9);
}

TEST(GamutTransform, AdjustedSourceFollowsTheSettings) {
    ColorState colour;
    GamutState gamut;
    GmaState gma;
    BuildSourceGamut(colour, gamut);
    gamut.printer.blackJ = 15;
    AdjustSourceGamut(gma, gamut);  // LC map off: a copy
    for (int i = 0; i < kGamutSegments; ++i) {
        ASSERT_NEAR(gamut.adjusted.segments[i].J, gamut.source.segments[i].J, 1e-4);
        ASSERT_NEAR(gamut.adjusted.segments[i].ac, gamut.source.segments[i].ac, 1e-4);
    }
    EXPECT_EQ(gamut.adjusted.blackJ, gamut.source.blackJ);
    gma.lcMap = true;
    AdjustSourceGamut(gma, gamut);
    EXPECT_NEAR(gamut.adjusted.blackJ, 15, 1e-9);
}

TEST(GamutTransform, KneeClipRegions) {
    Spheres s;
    s.gma.working.method = kMethodKneeClip;
    Jab grey{70, 0.6, 0.3};
    const Jab before = grey;
    ApplyGma(s.gma, s.gamut, grey);
    EXPECT_NEAR(grey.J, before.J, 1e-9);
    EXPECT_NEAR(grey.ac, before.ac, 1e-9);

    // Cusp at J 100: a light colour far out lies in the dark region above J 98.
    for (auto& a : s.gma.working.anchors) a.params[kParamTarget] = 1;
    Jab light{99, 60, 0};
    ApplyGma(s.gma, s.gamut, light);
    EXPECT_NEAR(light.J, 99, 1e-9);
    // Compared exactly: here the colour loses all its chroma and keeps its lightness.
    EXPECT_EQ(light.ac, 0);
    EXPECT_EQ(light.bc, 0);

    // Inside the wedge (cusp J 50, chroma 50) a colour inside the printer keeps its place.
    Spheres w;
    // Uses new spheres, since s still has every target at 1.
    w.gma.working.method = kMethodKneeClip;
    Jab inside = Colour(3, 10, 10);
    const Jab in0 = inside;
    ApplyGma(w.gma, w.gamut, inside);
    EXPECT_NEAR(inside.J, in0.J, 1e-9);
    EXPECT_NEAR(inside.ac, in0.ac, 1e-9);
    // ... and one beyond it is pulled onto the printer boundary.
    Jab outside = Colour(3, 10, 40);
    // Radius 40 is inside the source's 45 but beyond the printer's 30. The default method would
    // compress it to about 28.8; this one puts it on the boundary itself.
    ApplyGma(w.gma, w.gamut, outside);
    EXPECT_NEAR(ToPolar(outside).radius, 30, 1e-3);
}

// A profile with a boundary, white and black points, GMA sections and an
// ink table in the neighbouring .LUT file.
class ProfileFixture : public testing::Test {
protected:
    void SetUp() override {
        profile = dir / "test.icc";
        platform::IniFile ini;
        SaveGamutToIni(ini, SphereGrid(30));
        // The load divides by Yn, so 1.93 / 2 gives 0.965 and 1.64 / 2 gives 0.82. The black point
        // is taken as it stands.
        ini.writeString("WhitePoint", "Xn", "1.93");
        ini.writeString("WhitePoint", "Yn", "2.0");
        ini.writeString("WhitePoint", "Zn", "1.64");
        ini.writeString("BlackPoint", "Xn", "0.02");
        ini.writeString("BlackPoint", "Yn", "-0.01");
        GmaSettings g = DefaultGmaSettings();
        g.description.set("default");
        SaveGmaSection(g, "GMA_0", ini);
        g.description.set("saturated");
        g.intent = 2;
        g.saturation = 0.7;
        // The section number differs from the intent stored in it, so a lookup for intent 2 has to
        // go by the stored value.
        SaveGmaSection(g, "GMA_3", ini);
        ini.saveAs(profile);
    }
    test::TempDir dir;
    std::filesystem::path profile;
};

TEST_F(ProfileFixture, LoadingAProfileSetsTheColourSide) {
    ColourCore core;
    LoadProfileGma(core, profile);
    EXPECT_EQ(core.gma.profileFile, profile);
    EXPECT_FLOAT_EQ(float(core.gamut.printer.blackJ), 20);
    EXPECT_NEAR(core.colour.printWhite.x, 0.965, 1e-12);
    EXPECT_EQ(core.colour.printWhite.y, 1);
    EXPECT_NEAR(core.colour.printWhite.z, 0.82, 1e-12);
    EXPECT_EQ(core.colour.blackOffset.x, 0.02);
    EXPECT_EQ(core.colour.blackOffset.y, -0.01);
    EXPECT_EQ(core.gma.working.description.str(), "default");
    EXPECT_TRUE(core.gma.lcMap);

    GmaSettings chosen = DefaultGmaSettings();
    LoadGmaForIntent(core, chosen, 2);
    EXPECT_EQ(chosen.description.str(), "saturated");
    LoadGmaForIntent(core, chosen, 5);
    EXPECT_EQ(chosen.description.str(), "default");
}

TEST_F(ProfileFixture, DamagedBoundaryStopsTheLoad) {
    platform::IniFile ini(profile);
    ini.writeString("GBD", "0", "FQAAABQAAAA");  // first field 21
    // COUNT 1 confines the load to the replaced line; the saved boundary's other lines are still
    // in the file.
    ini.writeInteger("GBD", "COUNT", 1);
    ini.save();
    ColourCore core;
    EXPECT_THROW(LoadProfileGma(core, profile), GamutError);
    EXPECT_EQ(core.gamut.printer.blackJ, 50);
}

TEST_F(ProfileFixture, ColourToInksRunsTheWholeChain) {
    ColourCore core;
    EXPECT_EQ(ColorToInks(core, 255, 255, 255, false), (Inks{}));  // no table: no ink

    // Entry (i, j, k) holds i, j, k, 1, 2, 3.
    std::vector<std::uint8_t> data(kInkHeaderBytes + kInkTableEntriesBytes, 0);
    const std::int32_t magic = kInkTableMagic;
    std::memcpy(data.data(), &magic, 4);
    for (int i = 0; i < kInkGrid; ++i)
        for (int j = 0; j < kInkGrid; ++j)
            for (int k = 0; k < kInkGrid; ++k) {
                // k runs fastest, and each entry names its own position, so the inks show which
                // part of the table was read: white lands at 32, 32, 64.
                std::uint8_t* e = data.data() + kInkHeaderBytes + ((i * kInkGrid + j) * kInkGrid + k) * kInkEntryBytes;
                e[0] = std::uint8_t(i), e[1] = std::uint8_t(j), e[2] = std::uint8_t(k), e[3] = 1, e[4] = 2, e[5] = 3;
            }
    const auto lut = dir / "test.LUT";
    std::ofstream(lut, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    LoadInkTable(core.inks, lut);
    ASSERT_TRUE(core.inks.valid);
    core.gma.working.disabled = 1;
    EXPECT_EQ(ColorToInks(core, 255, 255, 255, false), (Inks{32, 32, 64, 1, 2, 3}));
    // With the last argument true, 100, 0, 0 gives the inks of RGB white, as lightness 100 without
    // any chroma would.
    EXPECT_EQ(ColorToInks(core, 100, 0, 0, true), (Inks{32, 32, 64, 1, 2, 3}));
    // With the mapping on, white stays white against a printer reaching J 100.
    LoadProfileGma(core, profile);
    // Has to follow the load, which turns the LC map on and replaces the working settings.
    core.gma.lcMap = false;
    core.gma.working.disabled = 0;
    const Inks red = ColorToInks(core, 255, 0, 0, false);
    // Repeats the chain by hand, from JAB through the mapping and CXYZ to the table, with the same
    // core state that ColorToInks used.
    Jab p = RGB_To_JAB(core.colour, 255, 0, 0);
    ApplyGma(core.gma, core.gamut, p);
    EXPECT_EQ(red, LookupInks(core.inks, JAB_To_CXYZ(p)));
    EXPECT_LT(ToPolar(p).radius, 30.01);
}

}  // namespace
}  // namespace nj4
