// The sample sheet's layout: tile places and sheet size for chosen tile,
// gap and page values, the layout texts, the printing resolution and the
// next free sample file name.
#include <gtest/gtest.h>

#include <fstream>

#include "Drivers/Gamut/tools/sample_layout.h"
#include "temp_home.h"

namespace nj4 {
namespace {

std::vector<SampleTile> Row(int y, std::initializer_list<int> xs) {
    std::vector<SampleTile> tiles;
    for (int x : xs) tiles.push_back({x, y});
    return tiles;
}

std::vector<SampleTile> Join(std::vector<SampleTile> a, const std::vector<SampleTile>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SampleLayout, TilesAndSheetSizeForChosenTileGapAndPage) {
    struct Case {
        const char* what;
        SampleLayoutInput in;
        int w, h, g, P;
        std::vector<SampleTile> tiles;
        int sheetW, sheetH;
        std::string arrangement;
    };
    const Case cases[] = {
        // 1 inch tiles on a letter page: five a row, the sixth starts the next row at 40 + 120 + 280.
        {"letter, 1 inch",
         {240, 240, 25.4, 12.7, 200, false, 7},
         240,
         280,
         120,
         1890,
         Join(Row(40, {0, 360, 720, 1080, 1440}), Row(440, {0, 360})),
         1680,
         720,
         "5 x 2 tiles."},
        // With the header each tile is 120 higher.
        {"header",
         {240, 160, 25.4, 12.7, 200, true, 2},
         240,
         320,
         120,
         1890,
         Row(40, {0, 360}),
         600,
         360,
         "2 x 1 tiles."},
        // A narrow preview still takes 240; 2 inch tiles halve the page in pixels.
        {"2 inch, narrow preview",
         {100, 80, 50.8, 12.7, 200, false, 4},
         240,
         120,
         60,
         945,
         Join(Row(40, {0, 300, 600}), Row(220, {0})),
         840,
         340,
         "3 x 2 tiles."},
        // A wide preview without a gap; then a page too narrow for two: one column.
        {"no gap",
         {320, 200, 25.4, 0, 110, false, 3},
         320,
         240,
         0,
         1039,
         Row(40, {0, 320, 640}),
         960,
         280,
         "3 x 1 tiles."},
        {"one column (narrow page)",
         {320, 200, 25.4, 25.4, 60, false, 2},
         320,
         240,
         240,
         567,
         {{0, 40}, {0, 520}},
         320,
         760,
         "1 x 2 tiles."},
        // A tile size of 0 counts 1 mm a pixel.
        {"tile 0", {240, 100, 0, 10, 1000, false, 2}, 240, 140, 10, 1000, Row(40, {0, 250}), 490, 180, "2 x 1 tiles."},
        {"nothing to print", {240, 100, 25.4, 12.7, 200, false, 0}, 240, 140, 120, 1890, {}, 0, 0, "0 x 0 tiles."},
    };
    for (const Case& c : cases) {
        const SampleLayout l = ComputeSampleLayout(c.in);
        EXPECT_EQ(l.tileWidth, c.w) << c.what;
        EXPECT_EQ(l.tileHeight, c.h) << c.what;
        EXPECT_EQ(l.gap, c.g) << c.what;
        EXPECT_EQ(l.page, c.P) << c.what;
        EXPECT_EQ(l.tiles, c.tiles) << c.what;
        EXPECT_EQ(l.sheetWidth, c.sheetW) << c.what;
        EXPECT_EQ(l.sheetHeight, c.sheetH) << c.what;
        EXPECT_EQ(ArrangementText(l), c.arrangement) << c.what;
    }
}

TEST(SampleLayout, SheetSizeInMillimetresAndTheResolutionOfOneTile) {
    const SampleLayout l = ComputeSampleLayout({240, 240, 25.4, 12.7, 200, false, 7});
    EXPECT_EQ(SheetSizeText(l), "177.8 x 76.2 mm");
    EXPECT_EQ(SampleResolution(l, 25.4), 240) << "a 240 pixel tile one inch wide";
    EXPECT_EQ(SampleResolution(l, 76.2), 80);
    EXPECT_EQ(SampleResolution(ComputeSampleLayout({320, 240, 50.8, 12.7, 200, false, 1}), 50.8), 160);
    EXPECT_EQ(SampleResolution(l, 0), 0) << "no print at tile size 0";
}

TEST(SampleLayout, AbsurdLengthsStayCountableAndGiveASheetTooLargeToMake) {
    // A gap of 100 km: each tile starts a row, and the sums must not wrap around.
    const SampleLayout l = ComputeSampleLayout({240, 240, 25.4, 1e8, 200, false, 3});
    EXPECT_EQ(l.gap, kMaxSheetSide);
    ASSERT_EQ(l.tiles.size(), 3u);
    EXPECT_EQ(l.tiles[1], (SampleTile{0, kMaxSheetSide}));
    EXPECT_EQ(l.tiles[2], (SampleTile{0, kMaxSheetSide}));
    EXPECT_EQ(l.sheetWidth, 240);
    EXPECT_EQ(l.sheetHeight, kMaxSheetSide);
    EXPECT_EQ(l.rows(), 1);
}

TEST(SampleLayout, PageWidths) {
    EXPECT_EQ(SamplePageMm(false, 914), 200);
    EXPECT_EQ(SamplePageMm(true, 914), 914);
    EXPECT_EQ(SamplePageMm(true, 0), 1200);
}

TEST(SampleLayout, TheSampleFileSkipsTheNamesTaken) {
    test::TempDir dir;
    EXPECT_EQ(NextSampleFile(dir.path()), dir.path() / "GMW0001.GMW");
    std::ofstream(dir.path() / "GMW0001.GMW") << "x";
    std::ofstream(dir.path() / "GMW0002.GMW") << "x";
    std::ofstream(dir.path() / "GMW0004.GMW") << "x";
    EXPECT_EQ(NextSampleFile(dir.path()), dir.path() / "GMW0003.GMW");
}

}  // namespace
}  // namespace nj4
