// The soft proof window's plain rules: slider scales and labels, nudges,
// the nearest hue anchor, the status texts, the print modes of a profile
// and the patch elevations.
#include <gtest/gtest.h>

#include <cmath>

#include "Drivers/Gamut/color_geometry.h"
#include "Drivers/Gamut/tools/gma_preview_edit.h"
#include "platform/ini.h"
#include "temp_home.h"

namespace nj4 {
namespace {

// Gamma labels follow 25 + 1.5 per step: position 1 gives 26.5, shown as 26 %, and 100 gives 175
// %. Position 0 breaks the line and reads 100 %, the same as the middle at 50.
TEST(GmaPreviewEdit, AdjustmentLabelsAndPositions) {
    struct Case {
        Adjustment a;
        int position;
        const char* label;
    } cases[] = {{Adjustment::Contrast, 44, "44 %"}, {Adjustment::Clipping, 100, "100 %"},
                 {Adjustment::Gamma, 0, "100 %"},    {Adjustment::Gamma, 50, "100 %"},
                 {Adjustment::Gamma, 1, "26 %"},     {Adjustment::Gamma, 100, "175 %"}};
    for (const Case& c : cases) EXPECT_EQ(AdjustmentLabel(c.a, c.position), c.label) << c.position;

    GmaSettings g = DefaultGmaSettings();
    g.gamma = 0;
    EXPECT_EQ(AdjustmentPosition(g, Adjustment::Gamma), 50) << "a record with gamma 0 opens at 50";
    // Positions are stored as hundredths, so 73 becomes 0.73 and must read back as 73. The
    // contrast check after it shows that setting one adjustment leaves another at its default.
    SetAdjustment(g, Adjustment::Saturation, 73);
    EXPECT_DOUBLE_EQ(g.saturation, 0.73);
    EXPECT_EQ(AdjustmentPosition(g, Adjustment::Saturation), 73);
    EXPECT_EQ(AdjustmentPosition(g, Adjustment::Contrast), 44);
}

// The limit is reported when the sum passes the range, not when it lands on its end: 96 + 4 is a
// plain 100, while 98 + 4 is cut to 100 and reported.
TEST(GmaPreviewEdit, NudgesAreClampedAndSayWhenTheyHitTheLimit) {
    struct Case {
        int position, delta, kept;
        bool limited;
    } cases[] = {{98, 4, 100, true}, {50, 4, 54, false}, {2, -4, 0, true}, {100, 1, 100, true}, {96, 4, 100, false}};
    for (const Case& c : cases) {
        const Nudged n = NudgePosition(c.position, c.delta, 0, 100);
        EXPECT_EQ(n.position, c.kept) << c.position << " + " << c.delta;
        EXPECT_EQ(n.limited, c.limited) << c.position << " + " << c.delta;
    }
}

// Hue 355 is 12 degrees from Maroon at 7 going around the circle, but the plain difference is 348,
// so Magenta wins. Code that needs neighbours across 0 must not rely on this search.
TEST(GmaPreviewEdit, TheNearestAnchorIsThePlainDifferenceWithoutWrapAround) {
    const GmaSettings g = DefaultGmaSettings();
    struct Case {
        int hue;
        const char* anchor;
    } cases[] = {{355, "Magenta"}, {0, "Maroon"}, {27, "Red"}, {264, "Blue"}};
    for (const Case& c : cases) EXPECT_EQ(g.anchors[NearestAnchor(g, c.hue)].name.str(), c.anchor) << c.hue;
    EXPECT_EQ(AnchorHint(g.anchors[0]), "Hue: Maroon (7 Deg)");
    EXPECT_EQ(AnchorColour(g.anchors[0]), (Rgb{255, 0, 128}));
}

// The marker shows half the slider value with the fraction dropped toward zero, so -35 gives -17
// and not -18. The anchor text divides the same value by 100 instead.
TEST(GmaPreviewEdit, StatusTexts) {
    GmaSettings g = DefaultGmaSettings();
    g.intent = 3;
    EXPECT_EQ(IntentStatus(g), "Intent: 3 Photo");
    EXPECT_EQ(ProfileStatus("/data/Profiles/Generic CMYK.icc"), "Profile: Generic CMYK.icc");
    EXPECT_EQ(HueShiftMarker(-35), "-17 Deg.");
    EXPECT_EQ(AnchorValueText(-35), "-0.35");

    ColourCore core;
    // The selection carries an index into the working record's anchors, so it is valid just as
    // long as that list keeps its order.
    const SelectedColour s = SelectColour(core, {255, 0, 0});
    EXPECT_EQ(core.gma.working.anchors[s.anchor].name.str(), "Red");
    // The fixed parts of the text are compared and the computed numbers left out, so the test does
    // not depend on conversion results.
    const std::string status = ColourStatus(core, s);
    EXPECT_EQ(status.rfind("RGB 255,0,0  Hue: ", 0), 0u) << status;
    EXPECT_NE(status.find("\u00A8 (Red)  L*a*b* "), std::string::npos) << status;
}

// Two sections may share a description and both stay in the list, which is why the size is 3. A
// lookup by description finds GMA_4 first, and GMA_20 can still be reached by its intent. Section
// numbers may have gaps.
TEST(GmaPreviewEdit, PrintModesAreTheSectionsWithADescriptionFirstOneWins) {
    test::TempHome home;
    const auto file = home.path() / "modes.icc";
    platform::IniFile ini(file);
    ini.writeString("GMA_0", "DESC", "Default");
    ini.writeString("GMA_0", "RI#", "0");
    ini.writeString("GMA_1", "RI#", "1");  // no description: not a mode
    ini.writeString("GMA_4", "DESC", "Vivid");
    ini.writeString("GMA_4", "RI#", "2");
    ini.writeString("GMA_20", "DESC", "Vivid");
    ini.writeString("GMA_20", "RI#", "3");
    // The modes are read from the file on disk, so the sections have to be saved before the call.
    ini.save();
    const auto modes = ProfilePrintModes(file);
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(ModeWithDescription(modes, "Vivid")->section, "GMA_4");
    EXPECT_EQ(ModeWithIntent(modes, 3)->section, "GMA_20");
    // Intent 1 belongs to GMA_1 alone, which has no description and so never became a mode.
    EXPECT_FALSE(ModeWithIntent(modes, 1));
    EXPECT_TRUE(ProfilePrintModes({}).empty());
}

// A half circle is cut into four bands of 45 degrees and the angle is taken at a band's middle.
// The lowest is 22.5 - 90 = -67.5 degrees and the highest 157.5 - 90 = 67.5. The first argument
// moves by one band, the second by two.
TEST(GmaPreviewEdit, PatchElevationsRunFromTheBottomPoleUpward) {
    EXPECT_DOUBLE_EQ(PatchElevation(0, 0, 2), 0.5 * kPi / 4 - kPi / 2);
    EXPECT_DOUBLE_EQ(PatchElevation(1, 1, 2), 3.5 * kPi / 4 - kPi / 2);
    EXPECT_DOUBLE_EQ(PatchElevation(1, 0, 2), PatchElevation(0, 0, 2) + kPi / 4);
}

// Drawing the strip tries out other hue shifts, and none of them may remain in the working record.
// The two ends must also differ, or an unchanged record would prove nothing.
TEST(GmaPreviewEdit, TheHueShiftStripLeavesTheRecordAsItWas) {
    ColourCore core;
    const Jab red = RGB_To_JAB(core.colour, 255, 0, 0);
    // Taken before the strip calls, so the comparison below is with the untouched value.
    const double kept = core.gma.working.anchors[1].params[kParamHueShift];
    const Rgb left = HueShiftStripColour(core, red, 1, 0, 100), right = HueShiftStripColour(core, red, 1, 99, 100);
    EXPECT_EQ(core.gma.working.anchors[1].params[kParamHueShift], kept);
    EXPECT_NE(left, right);
}

}  // namespace
}  // namespace nj4
