// Swatch sheets: line parsing, square placement on the split pictures, the
// profile's swatches and the built-in list of the profile sheet.
#include <gtest/gtest.h>

#include <fstream>

#include "Drivers/calibration/swatch_pages.h"
#include "temp_home.h"

namespace nj4::calibration {
namespace {

// A swatch line gives its inks as six hexadecimal values separated by commas, and whatever follows
// the sixth is ignored. One digit, lower case and a space before a value are accepted. An empty
// line, a non-hex digit, a value above FF such as 100, or fewer than six values give no inks at
// all, never a partial set.
TEST(SwatchPages, SwatchLineInks) {
    struct Case {
        std::string line;
        std::optional<std::array<std::uint8_t, 6>> inks;
    };
    const Case cases[] = {
        {"00,00,00,4F,00,00, C,74.48,77.31,50.66,ACE0FC", std::array<std::uint8_t, 6>{0, 0, 0, 0x4F, 0, 0}},
        {"0,0,0,0,0,0, S,100.00,100.00,100.00,FFFFFF", std::array<std::uint8_t, 6>{}},
        {"FF,66,66,66,66,66", std::array<std::uint8_t, 6>{0xFF, 0x66, 0x66, 0x66, 0x66, 0x66}},
        {"ff, 10,20,30,40,50, C", std::array<std::uint8_t, 6>{0xFF, 0x10, 0x20, 0x30, 0x40, 0x50}},
        {"", std::nullopt},
        {"00,00,00,4G,00,00, C", std::nullopt},
        {"00,00,00,100,00,00", std::nullopt},
        {"00,00,00", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(swatchInks(c.line), c.inks) << c.line;
}

TEST(SwatchPages, SquaresCarryTheSixInksOnTheTwoPictures) {
    // The unreadable line in the middle shows that a swatch's place comes from its line number:
    // the third line still prints at place 2.
    const std::vector<std::string> lines = {"01,02,03,04,05,06", "bad line", "0A,0B,0C,0D,0E,0F"};
    const SplitInkPictures pages = BuildSwatchPages(lines, "", "");
    ASSERT_EQ(pages.first.width(), 800);
    ASSERT_EQ(pages.first.height(), 1100);
    struct Probe {
        std::int32_t x, y;
        std::array<std::uint8_t, 6> inks;
    };
    // Places are 44 pixels apart and squares 36 wide, leaving gaps of 8. Inks 0 to 2 are read from
    // the first picture and 3 to 5 from the second, at the same position.
    const Probe probes[] = {
        {4, 48, {1, 2, 3, 4, 5, 6}},         // swatch 0, top left
        {39, 83, {1, 2, 3, 4, 5, 6}},        // its bottom right (36 x 36)
        {40, 48, {}},                        // the gap
        {48, 48, {}},                        // swatch 1: unreadable, empty
        {92, 48, {10, 11, 12, 13, 14, 15}},  // swatch 2 at 44 * 2 + 4
        {4, 47, {}},
    };
    for (const Probe& p : probes) {
        const std::uint8_t* a = pages.first.pixel(p.x, p.y);
        const std::uint8_t* b = pages.second.pixel(p.x, p.y);
        EXPECT_EQ((std::array<std::uint8_t, 6>{a[0], a[1], a[2], b[0], b[1], b[2]}), p.inks) << p.x << "," << p.y;
    }
    // With 18 squares to a row, swatch 18 opens the second row at y = 44 + 48 = 92. Swatch 431 is
    // row 23, column 17, the last place that fits: it ends at y = 1096, and another row would
    // start at 1104 on a picture 1100 high.
    EXPECT_EQ(swatchPlace(18).x, 4);
    EXPECT_EQ(swatchPlace(18).y, 92);
    EXPECT_EQ(swatchPlace(431).x, 44 * 17 + 4);
    EXPECT_EQ(swatchPlace(431).y, 44 * 23 + 48);
}

TEST(SwatchPages, TitlesAreFullBlackOnTheFirstPicture) {
    // No swatches are passed, so any black found comes from the titles.
    const SplitInkPictures pages = BuildSwatchPages({}, "Profile (x.icc)", "Send to: somewhere");
    int black = 0;
    for (std::int32_t y = 0; y < pages.first.height(); ++y)
        for (std::int32_t x = 0; x < pages.first.width(); ++x) {
            const std::uint8_t* a = pages.first.pixel(x, y);
            if (!a[0]) continue;
            ++black;
            EXPECT_EQ(a[0], 255);
            EXPECT_LT(y, 36) << "title text below the second title's cell";
            EXPECT_EQ(pages.second.pixel(x, y)[0], 0);
        }
    // The checks in the loop run for black pixels alone, so without this count a sheet with no
    // title text would pass.
    EXPECT_GT(black, 100);
}

TEST(SwatchPages, ProfileSwatchesSkipEmptyValues) {
    test::TempDir dir;
    const auto profile = dir / "p.icc";
    std::ofstream(profile) << "[Profile Info]\nName=x\n[SWATCHES]\nCOUNT=4\n0=00,00,00,4F,00,00\n1=\n"
                              "3=FF,00,00,00,00,00\n";
    // Entry 1 is empty and entry 2 is absent although COUNT says 4. Both are dropped and the rest
    // closes up, so entry 3 becomes the second result.
    EXPECT_EQ(ReadProfileSwatches(profile), (std::vector<std::string>{"00,00,00,4F,00,00", "FF,00,00,00,00,00"}));
    std::ofstream(dir / "none.icc") << "[Profile Info]\nName=x\n";
    EXPECT_TRUE(ReadProfileSwatches(dir / "none.icc").empty());
    // COUNT is far larger than the entries present. Just the one that exists may come back, and
    // work or memory in proportion to COUNT would make this case drag on or fail.
    std::ofstream(dir / "huge.icc") << "[SWATCHES]\nCOUNT=2000000000\n0=01,00,00,00,00,00\n";
    EXPECT_EQ(ReadProfileSwatches(dir / "huge.icc").size(), 1u);
}

TEST(SwatchPages, BuiltInListOfTheProfileSheet) {
    const auto& list = builtInSwatches();
    ASSERT_EQ(list.size(), 335u);
    EXPECT_EQ(list[0], "");
    auto inks = [&](int line) { return *swatchInks(list[line]); };
    using I = std::array<std::uint8_t, 6>;
    EXPECT_EQ(inks(1), (I{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(inks(2), (I{0x0F, 0, 0, 0, 0, 0}));
    EXPECT_EQ(inks(17), (I{0xFF, 0, 0, 0, 0, 0}));      // K ramp ends the first row
    EXPECT_EQ(inks(35), (I{0, 0xFF, 0, 0, 0, 0}));      // C
    EXPECT_EQ(inks(107), (I{0, 0, 0, 0, 0, 0xFF}));     // G
    EXPECT_EQ(inks(125), (I{0, 0xFF, 0xFF, 0, 0, 0}));  // C + M
    EXPECT_EQ(inks(161), (I{0, 0, 0xFF, 0xFF, 0, 0}));  // M + Y
    EXPECT_EQ(inks(182), (I{0x60, 0, 0, 0, 0, 0}));     // K varies fastest
    // Two lines after K stood at 60 hex it is back at 0, and C has moved up instead.
    EXPECT_EQ(inks(184), (I{0, 0x60, 0, 0, 0, 0}));
    EXPECT_EQ(list[261].substr(0, 17), "FF,AA,AA,AA,00,00");
    EXPECT_EQ(list[334].substr(0, 17), "FF,66,66,66,66,66");
    EXPECT_EQ(inks(272), (I{0xFF, 0, 0, 0, 0, 0}));
    for (int spacer : {18, 36, 54, 72, 90, 108, 126, 144, 162, 180, 262, 270})
        EXPECT_EQ(list[spacer], "0,0,0,0,0,0, S,100.00,100.00,100.00,FFFFFF") << spacer;
    // The total stays within three full inks.
    for (int line = 181; line < 335; ++line) {
        const auto v = swatchInks(list[line]);
        // Ends the test before the loop below dereferences a line that did not parse.
        ASSERT_TRUE(v) << line;
        int sum = 0;
        for (auto a : *v) sum += a;
        // 765 is 3 * 255. The last line reaches it exactly: FF and five times 66 hex is 255 + 5 *
        // 102.
        EXPECT_LE(sum, 765) << line;
    }
}

TEST(SwatchPages, ProfileSheetLeavesSquareZeroEmptyAndPrintsTheBlackRamp) {
    const SplitInkPictures pages = BuildSwatchPages(builtInSwatches(), "", "");
    EXPECT_EQ(pages.first.pixel(10, 60)[0], 0);
    for (int k = 1; k < 18; ++k) {
        const SwatchSquare at = swatchPlace(k);
        // Step k has the value 16 * (k - 1) - 1: 15 for k = 2 and 255 for k = 17. For k = 1 the
        // formula would give -1, so that step is set to 0 separately.
        EXPECT_EQ(pages.first.pixel(at.x + 5, at.y + 5)[0], k == 1 ? 0 : 16 * (k - 1) - 1) << k;
    }
}

}  // namespace
}  // namespace nj4::calibration
