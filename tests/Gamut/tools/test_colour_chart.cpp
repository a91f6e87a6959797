/*
 * Pins the arithmetic behind a printable colour chart, from picking a hue to saving the patch
 * list. A hue gives the nearest standard colour and a cusp. The cusp with a row and column gives a
 * patch, and the patches become text lines that are written to an ini file in the profile's folder
 * tree. Each test calls one stage directly with small inputs, so a failure points at that stage.
 * The file tests work in a temporary folder and need its subfolders created before saving.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "Drivers/Gamut/tools/colour_chart.h"
#include "platform/file_read.h"
#include "tests/Gamut/gamut_fixtures.h"
#include "tests/support/temp_home.h"

namespace nj4 {
namespace {

// Distance is measured around the circle, so 360 gives the same colour as 0. The pair 253.9 and
// 255 pins the switch from Aqua to Blue between them.
TEST(ColourChart, TheNearestStandardColourGoesAroundTheCircle) {
    const struct {
        double hue;
        const char* name;
    } cases[] = {{0, "Maroon"},   {180, "Cyan"}, {350, "Magenta"}, {27, "Red"},
                 {360, "Maroon"}, {255, "Blue"}, {253.9, "Aqua"},  {300, "Purple"}};
    for (const auto& c : cases)
        EXPECT_STREQ(kStandardColours[std::size_t(NearestStandardColour(c.hue))].name, c.name) << c.hue;
}

// Sizes are whole pixels derived from the width. At 810 the pitch is 47. Column 15 starts at 16
// pitches and ends by 17, which is 799 and still inside the picture. Row 19 starts at 21 pitches,
// so more room is kept above the rows than beside the columns.
TEST(ColourChart, TheLayoutFollowsThePictureWidth) {
    const ChartLayout screen(303), print(810);
    EXPECT_EQ(screen.pitch, 17);
    EXPECT_EQ(screen.patch, 14);
    EXPECT_EQ(screen.textHeight, 9);
    EXPECT_EQ(print.pitch, 47);
    EXPECT_EQ(print.patch, 41);
    EXPECT_EQ(print.patchX(15), 47 * 16);
    EXPECT_EQ(print.patchY(19), 47 * 21);
}

// Rows step J by 5 from 2.5. Columns step chroma by a fifteenth of the cusp, starting half a step
// in: with cusp 60, column 7 gives 7.5 * 4 = 30 and column 15 gives 15.5 * 4 = 62, just past the
// cusp.
TEST(ColourChart, PatchesStepLightnessByRowAndChromaByColumnToJustBeyondTheCusp) {
    ColorState colour;
    // The hue is in radians here, since it goes straight into cos and sin below.
    const double hue = 1.0, cusp = 60;
    const struct {
        int row, column;
        double J, C;
    } cases[] = {{0, 0, 2.5, 2}, {19, 15, 97.5, 62}, {9, 7, 47.5, 30}};
    for (const auto& c : cases) {
        const ChartPatch p = ChartPatchAt(colour, cusp, hue, c.row, c.column);
        EXPECT_NEAR(p.jab.J, c.J, 1e-12);
        EXPECT_NEAR(p.jab.ac, c.C * std::cos(hue), 1e-12);
        EXPECT_NEAR(p.jab.bc, c.C * std::sin(hue), 1e-12);
        // Exact equality is intended: the patch must carry the very results of these conversions,
        // not values rounded on the way.
        const Lab lab = JAB_To_LAB(colour, p.jab);
        EXPECT_EQ(p.lab.L, lab.L);
        EXPECT_EQ(p.lab.b, lab.b);
        EXPECT_EQ(p.display, JAB_To_RGB(colour, p.jab));
    }
}

// An empty grid has no chroma to measure, so the fallback keeps the chart's columns from
// collapsing onto the grey axis.
TEST(ColourChart, TheCuspIsTheGamutsLargestChromaOrAHundred) {
    EXPECT_EQ(ChartCusp(GamutGrid{}, 0.5), kFallbackCusp);
    const GamutGrid sphere = test::SphereGrid(40);
    EXPECT_EQ(ChartCusp(sphere, 0.5), MaxChromaAtHue(sphere, 0.5));
    EXPECT_GT(ChartCusp(sphere, 0.5), 30);
}

// L is scaled from 0..100 to 0..255, while a and b are shifted by 128. So L 50 gives 127.5,
// rounded to 128, and a -10.4 gives 117.6, rounded to 118. Clamping comes before the byte
// conversion: a 200 would be 328 and wrap to 72.
TEST(ColourChart, LabPictureBytesAreRoundedAndClamped) {
    const struct {
        Lab lab;
        std::array<std::uint8_t, 3> bytes;
    } cases[] = {{{100, 0, 0}, {255, 128, 128}},
                 {{50, -10.4, 20.6}, {128, 118, 149}},
                 {{120, 200, -200}, {255, 255, 0}},
                 {{-5, -128, 127}, {0, 0, 255}}};
    for (const auto& c : cases) EXPECT_EQ(LabPictureBytes(c.lab), c.bytes) << c.lab.L;
}

// Three header lines come first, then 16 patches for each lettered row. Row 4, column 6 is
// therefore E7 at index 3 + 64 + 6 = 73.
TEST(ColourChart, TheSpotColourListHoldsEveryPatchInRowOrder) {
    ColorState colour;
    const auto lines = SpotColourList("Glossy_Red_(27)", colour, 55, 0.47);
    ASSERT_EQ(lines.size(), std::size_t(3 + kChartPatches));
    EXPECT_EQ(lines[0], "[ColorChart Info]");
    EXPECT_EQ(lines[1], "ChartName=Glossy_Red_(27)");
    EXPECT_EQ(lines[2], "[Colors]");
    EXPECT_EQ(lines[3].rfind("A1=", 0), 0u);
    EXPECT_EQ(lines[3 + 16].rfind("B1=", 0), 0u);
    EXPECT_EQ(lines.back().rfind("T16=", 0), 0u);
    const Lab lab = ChartPatchAt(colour, 55, 0.47, 4, 6).lab;
    char expected[96];
    std::snprintf(expected, sizeof expected, "E7=%.2f,%.2f,%.2f", lab.L, lab.a, lab.b);
    EXPECT_EQ(lines[3 + 4 * 16 + 6], expected);
}

// Saving does not create missing folders: it throws and leaves the disk as it was. After a good
// save the folder holds one entry, so no temporary file stays behind.
TEST(ColourChart, TheListFileIsWrittenWithCrLfIntoAnExistingFolderOnly) {
    test::TempDir dir;
    const auto file = SpotColourListPath(dir.path(), "chart one");
    EXPECT_EQ(file, dir.path() / "Profiles" / "ColorCharts" / "chart one.ini");
    EXPECT_THROW(SaveSpotColourList(file, {"[ColorChart Info]"}), std::exception);
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));

    std::filesystem::create_directories(file.parent_path());
    SaveSpotColourList(file, {"[ColorChart Info]", "ChartName=chart one"});
    EXPECT_EQ(platform::readRegularFile(file, platform::kIniFileLimit), "[ColorChart Info]\r\nChartName=chart one\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

// Both slash directions are refused whatever the platform, as are the empty name and the dot
// names, which would not name a file inside the folder.
TEST(ColourChart, ANameThatWouldLeaveTheFolderIsRefused) {
    for (const char* name : {"", ".", "..", "../escape", "a/b", "a\\b"})
        EXPECT_THROW(SpotColourListPath("/host", name), std::invalid_argument) << name;
}

// The profile contributes its file name without folder or extension. With no profile that part is
// empty, but the underscore after it stays.
TEST(ColourChart, TheProposedNameAndTitleCarryProfileColourAndHue) {
    EXPECT_EQ(ProposedChartName("", "Maroon", 0), "_Maroon_(0)");
    EXPECT_EQ(ProposedChartName("/host/Profiles/Glossy 300.ini", "Red", 27.4), "Glossy 300_Red_(27)");
    EXPECT_EQ(ChartTitle("Cyan", 180), "Cyan (180)");
}

}  // namespace
}  // namespace nj4
