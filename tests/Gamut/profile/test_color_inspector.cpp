/*
 * Pins the colour inspector's text lines and bar values for one RGB colour, using a generated
 * profile whose ink table gives the same six inks everywhere.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Drivers/Gamut/profile/color_inspector.h"
#include "profile_fixture.h"
#include "temp_home.h"

namespace nj4 {
namespace {

TEST(InspectColor, ShowsEveryStageInTheEditorsFormats) {
    test::TempDir dir;
    test::TestProfile p;
    p.inks = [](int, int, int) { return std::array<std::uint8_t, 6>{100, 200, 200, 200, 0, 0}; };
    for (int v = 0; v < 256; ++v) {
        p.inkCurves[CurveCyan][v] = static_cast<std::uint8_t>(v / 2);
        p.inkCurves[CurveYellow][v] = static_cast<std::uint8_t>(255 - v);
        p.inkCurves[CurveOrange][v] = 7;
    }
    const auto path = test::WriteTestProfile(dir.path(), "i.icc", p);
    auto core = std::make_unique<ColourCore>();
    ProfileState profile;
    LoadProfile(profile, *core, path.string(), true, 0.0, dir.path());
    profile.ucr = UcrSettings{0.0, 1.0, 1.0, 0.5, 510, 1};  // half the black into the colours, two full inks

    const InspectorResult r = InspectColor(*core, profile, 10, 20, 30);
    ASSERT_EQ(r.lines.size(), 12u);
    EXPECT_EQ(r.lines[0], "RGB  : 10 , 20 , 30");
    // Integer division drops the remainder: 10/4 = 2, 20/4 = 5, 30/4 = 7.
    EXPECT_EQ(r.lines[1], "RGB/4: 2 , 5 , 7");
    EXPECT_EQ(r.lines[2].substr(0, 7), "JAB  : ");
    EXPECT_EQ(r.lines[7], "INK     : 100 , 200 , 200 , 200 , 0 , 0");
    // Half of K 100 moves into the colours: round(200 * 205/255) + 50 = 211, and the other 50
    // becomes 50 * 255/205 = 62.
    EXPECT_EQ(r.lines[8], "INK-BG: 62 , 211 , 211 , 211");
    // Black 62 leaves 510 - 62 = 448 for colours that sum to 633, so each becomes 211 * 448/633 =
    // 149.
    EXPECT_EQ(r.lines[9], "INK-LM: 62 , 149 , 149 , 149 , 0 , 0");
    EXPECT_EQ(r.barsAfterLine, 9u);
    EXPECT_EQ(r.bars, (std::array<int, 6>{62, 149, 149, 149, 0, 0}));
    // The limited inks in hex (62 = 3E, 149 = 95), ending with the colour packed as 10 + 20 * 256
    // + 30 * 65536.
    EXPECT_EQ(r.lines[10], "3E,95,95,95,00,00,C,0,0,0,1971210");
    EXPECT_EQ(r.lines[11], "INK-RW: 62 , 202 , 149 , 106 , 248 , 0");
}

}  // namespace
}  // namespace nj4
