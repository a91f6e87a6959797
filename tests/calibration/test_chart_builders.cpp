// The chart builders, checked at chosen pixels: picture sizes, patch values
// per layout, separators, ramp bands and the combination lists.
#include <gtest/gtest.h>

#include <set>

#include "Drivers/calibration/chart_geometry.h"
#include "Drivers/calibration/chart_text.h"
#include "Drivers/calibration/combination_chart.h"
#include "Drivers/calibration/patch_chart.h"
#include "Drivers/calibration/ramp_chart.h"

namespace nj4::calibration {
namespace {

TEST(ChartBuilders, PictureSizes) {
    struct Case {
        const char* what;
        InkPicture picture;
        std::int32_t width, height;
    };
    const Case cases[] = {
        {"ramps u=2", BuildRampChart({}, 2, 4), 237, 320},
        {"ramps u=0 means 6", BuildRampChart({}, 0, 4), 709, 960},
        {"single ramp", BuildSingleRamp(6), 709, 114},
        {"patches layout 0", BuildPatchChart({}, 6, 14, PatchLayout::Cube4), 6 * (15 * 7 + 13) + 1, 1080},
        {"patches 5x5x5", BuildPatchChart({}, 6, 14, PatchLayout::Cube5), 6 * (14 * 7 + 13) + 1, 1080},
        {"patches 6x6x6", BuildPatchChart({}, 6, 14, PatchLayout::Cube6), 793, 1080},
        {"combinations", BuildCombinationChart({}, 6, 14, {}, 0), 709, 960},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.picture.width(), c.width) << c.what;
        EXPECT_EQ(c.picture.height(), c.height) << c.what;
    }
}

TEST(ChartBuilders, TestPageIsCutToSixtyPercent) {
    InkPicture page = BuildRampChart({"OSTRANDRIP Test File", " ", "Created: 24/12/2026"}, 2, 4);
    page.cutHeight(page.height() * 60 / 100);
    EXPECT_EQ(page.width(), 237);
    EXPECT_EQ(page.height(), 192);
    InkPicture ramp = BuildSingleRamp(6);
    ramp.cutHeight(ramp.height() * 60 / 100);
    EXPECT_EQ(ramp.height(), 68);
}

TEST(ChartBuilders, RampValuesAndSeparators) {
    EXPECT_EQ(rampValue(0), 0);
    EXPECT_EQ(rampValue(1), 8);     // 7.97
    EXPECT_EQ(rampValue(16), 128);  // 127.5 rounds to even
    EXPECT_EQ(rampValue(31), 247);
    // Only the six lightest patches (v > 200, j >= 26) get a black separator.
    const InkPicture p = BuildSingleRamp(6);
    const ChartUnit g(6);
    const std::int32_t s = g.patch(), strip2 = s + 1 + g.u;
    for (int j = 0; j < 32; ++j) {
        const std::int32_t top = j < 16 ? 0 : strip2;
        const std::int32_t x = g.patchX(j % 16);
        const std::uint8_t a = std::uint8_t(255 - rampValue(j));
        EXPECT_EQ(p.at(x, top), (InkPixel{a, 0, 0, 1})) << "patch " << j;
        EXPECT_EQ(p.at(x + s - 1, top + s), (InkPixel{a, 0, 0, 1})) << "patch " << j << " bottom right";
        const InkPixel separator = j >= 26 ? kFullBlack : kNoInk;
        for (std::int32_t dx = 0; dx < g.u; ++dx)
            EXPECT_EQ(p.at(x + s + dx, top + 1), separator) << "separator after patch " << j;
    }
    EXPECT_EQ(p.at(0, 0), kNoInk);                                // left margin
    EXPECT_EQ(p.at(g.patchX(0), s + 1), kNoInk);                  // the gap between the strips
    EXPECT_EQ(p.at(g.patchX(15) + s + g.u, strip2), kFullBlack);  // last separator reaches the right edge
}

TEST(ChartBuilders, RampBandsInksAndRows) {
    // Without header: band 0 starts s/2 down, later bands s below the last.
    const ChartUnit g(6);
    const std::int32_t s = g.patch(), band = 2 * (s + 1) + g.u;
    const InkPicture p = BuildRampChart({}, 6, 6);  // more than four bands: s/2 before each
    struct Case {
        int band;
        InkPixel full;  // the ink of patch 0 (full ink)
    };
    const Case cases[] = {
        {0, {255, 0, 0, 1}}, {1, {255, 0, 0, 0}},  {2, {0, 255, 0, 0}},
        {3, {0, 0, 255, 0}}, {4, {0, 255, 0, 50}}, {5, {0, 0, 255, 50}},
    };
    for (const Case& c : cases) {
        const std::int32_t top = (c.band + 1) * (s / 2) + c.band * band;
        EXPECT_EQ(p.at(g.patchX(0), top), c.full) << "band " << c.band;
        EXPECT_EQ(p.at(g.patchX(0), top - 1), kNoInk) << "band " << c.band;
    }
    // Four bands: s/2 before the first, s before the others; the fifth is blank.
    const InkPicture four = BuildRampChart({}, 6, 5);
    EXPECT_EQ(four.at(g.patchX(0), s / 2 + band + s), (InkPixel{255, 0, 0, 0}));
    const InkPicture five = BuildRampChart({}, 6, 4);
    EXPECT_EQ(five.at(g.patchX(0), s / 2 + 3 * (band + s)), (InkPixel{0, 0, 255, 0}));
}

TEST(ChartBuilders, RampBandsStopWhenTheyNoLongerFit) {
    // u = 6: 960 rows; each band takes 18 + 80 rows with s/2 spacing, so the
    // ninth band (starting at row 800) is drawn and the tenth is not.
    const ChartUnit g(6);
    const std::int32_t s = g.patch(), band = 2 * (s + 1) + g.u;
    const InkPicture p = BuildRampChart({}, 6, 12);
    const std::int32_t ninth = 9 * (s / 2) + 8 * band;
    ASSERT_GE(p.height() - ninth, 3 * s);
    const std::int32_t tenth = ninth + band + s / 2;
    ASSERT_LT(p.height() - tenth, 3 * s);
    // Bands beyond the sixth are blank, so check with the separators.
    EXPECT_EQ(p.at(g.patchX(15) + s, ninth + s + 1 + g.u), kFullBlack);
    if (tenth + s + 1 + g.u < p.height()) {
        EXPECT_EQ(p.at(g.patchX(15) + s, tenth + s + 1 + g.u), kNoInk);
    }
}

TEST(ChartBuilders, PatchValuesPerLayout) {
    struct Case {
        PatchLayout layout;
        int row, column;
        InkPixel expected;
    };
    const std::uint8_t c = 14;
    const Case cases[] = {
        // 5 x 5 x 5: n = 15 row + column, levels 0, 63, 127, 191, 255.
        {PatchLayout::Cube5, 0, 0, {0, 0, 0, c}},
        {PatchLayout::Cube5, 0, 4, {255, 0, 0, c}},
        {PatchLayout::Cube5, 0, 7, {127, 63, 0, c}},     // n = 7
        {PatchLayout::Cube5, 1, 3, {191, 191, 0, c}},    // n = 18
        {PatchLayout::Cube5, 8, 4, {255, 255, 255, c}},  // n = 124
        {PatchLayout::Cube5, 8, 5, {0, 0, 0, c}},        // n = 125: empty
        {PatchLayout::Cube5, 8, 14, {0, 0, 0, c}},
        // 6 x 6 x 6: n = 18 row + column, levels 0, 51, ..., 255.
        {PatchLayout::Cube6, 0, 1, {51, 0, 0, c}},
        {PatchLayout::Cube6, 0, 6, {0, 51, 0, c}},
        {PatchLayout::Cube6, 2, 0, {0, 0, 51, c}},        // n = 36
        {PatchLayout::Cube6, 5, 10, {204, 204, 102, c}},  // n = 100
        {PatchLayout::Cube6, 11, 17, {255, 255, 255, c}},
        // Layout 0: rows 0-3 levels 0, 85, 170, 255; rows 4-7 191, 212, 234, 255.
        {PatchLayout::Cube4, 0, 0, {0, 0, 0, c}},
        {PatchLayout::Cube4, 0, 5, {85, 85, 0, c}},
        {PatchLayout::Cube4, 3, 15, {255, 255, 255, c}},
        {PatchLayout::Cube4, 2, 9, {85, 170, 170, c}},
        {PatchLayout::Cube4, 4, 0, {191, 191, 191, c}},
        {PatchLayout::Cube4, 5, 6, {234, 212, 212, c}},
        {PatchLayout::Cube4, 7, 15, {255, 255, 255, c}},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(patchAmounts(t.layout, t.row, t.column, c), t.expected)
            << "layout " << int(t.layout) << " row " << t.row << " column " << t.column;
    }
}

TEST(ChartBuilders, PatchChartPlacesEveryPatchWithItsSeparators) {
    const ChartUnit g(6);
    const std::int32_t s = g.patch();
    for (PatchLayout layout : {PatchLayout::Cube4, PatchLayout::Cube5, PatchLayout::Cube6}) {
        const std::vector<std::string> header = {" ", "Line two", " "};
        const InkPicture p = BuildPatchChart(header, 6, 7, layout);
        const std::int32_t headerRows = 3 * headerCellHeight(s);
        const auto places = patchPlaces(headerRows, 6, 7, layout);
        const PatchGrid grid = gridOf(layout);
        ASSERT_EQ(places.size(), std::size_t(grid.rows * grid.columns)) << int(layout);
        EXPECT_EQ(places.front().y, headerRows + s);
        EXPECT_EQ(places[grid.columns].y, headerRows + 2 * s + s + 1);  // rows 2s + 1 apart
        for (const PatchPlace& place : places) {
            EXPECT_EQ(p.at(place.x, place.y), place.amounts);
            EXPECT_EQ(p.at(place.x + s - 1, place.y + s), place.amounts);
            EXPECT_EQ(p.at(place.x, place.y - 1), kNoInk);
            const bool black = layout == PatchLayout::Cube4 && place.column == 0;
            EXPECT_EQ(p.at(place.x + s + g.u - 1, place.y + s), black ? kFullBlack : kNoInk)
                << "layout " << int(layout) << " column " << place.column;
        }
    }
    // The 5 x 5 x 5 grid leaves its last ten squares without ink.
    const auto places = patchPlaces(0, 6, 7, PatchLayout::Cube5);
    EXPECT_EQ(std::count_if(places.begin(), places.end(), [](const PatchPlace& q) { return q.empty; }), 10);
}

TEST(ChartBuilders, CombinationListsLengthsAndCodes) {
    struct Case {
        CombinationSet set;
        std::size_t length;
    };
    for (const Case& c :
         {Case{CombinationSet::Cmyk, 15}, Case{CombinationSet::CmykOrGr, 42}, Case{CombinationSet::CmykOrGrRdBl, 93}}) {
        const auto list = combinationList(c.set);
        EXPECT_EQ(list.size(), c.length);
        std::set<int> subsets;
        for (const auto& e : list) subsets.insert(e.inks);
        EXPECT_EQ(subsets.size(), c.length) << "each subset once";
        EXPECT_EQ(list.front().inks, 0);
    }
    const auto cmyk = combinationList(CombinationSet::Cmyk);
    EXPECT_EQ(cmyk[1].pixel, (InkPixel{255, 0, 0, 1}));        // K
    EXPECT_EQ(cmyk[3].pixel, (InkPixel{255, 255, 0, 3}));      // K + C
    EXPECT_EQ(cmyk[14].pixel, (InkPixel{255, 255, 255, 14}));  // C + M + Y
    EXPECT_EQ(inkLetters(cmyk[14].inks), "CMY");

    // With eight inks a subset is reached through the first three-ink
    // combination holding it; subsets with R or B use combination codes.
    const auto all = combinationList(CombinationSet::CmykOrGrRdBl);
    auto entry = [&](std::uint8_t inks) {
        for (const auto& e : all)
            if (e.inks == inks) return e.pixel;
        ADD_FAILURE() << "no entry for subset " << int(inks);
        return InkPixel{};
    };
    struct Code {
        std::uint8_t subset;
        InkPixel pixel;
    };
    const Code codes[] = {
        {0x00, {0, 0, 0, 0x07}},         // no ink
        {0x01, {255, 0, 0, 0x07}},       // K through K, C, M
        {0x07, {255, 255, 255, 0x07}},   // K, C, M
        {0x30, {0, 255, 255, 0x31}},     // O, G through K, O, G
        {0x40, {0, 0, 255, 64 + 20}},    // R through combination 20 (K, C, R)
        {0xC0, {0, 255, 255, 64 + 50}},  // R, B through combination 50 (K, R, B)
        {0xE0, {255, 255, 255, 64 + 55}},
    };
    for (const Code& c : codes) EXPECT_EQ(entry(c.subset), c.pixel) << "subset " << int(c.subset);
}

TEST(ChartBuilders, CombinationChartRowsAndTestColour) {
    const ChartUnit g(6);
    const std::int32_t s = g.patch();
    std::vector<InkPixel> entries;
    for (const auto& e : combinationList(CombinationSet::Cmyk)) entries.push_back(e.pixel);
    const InkPicture one = BuildCombinationChart({}, 6, 14, entries, 0);
    for (int t = 0; t < 15; ++t) EXPECT_EQ(one.at(g.patchX(t), s / 2), entries[t]) << t;
    EXPECT_EQ(one.at(g.patchX(15), s / 2), (InkPixel{0, 0, 0, 0}));  // index 15 > 14: nothing
    EXPECT_EQ(one.at(g.patchX(0), s / 2 + s + 1), kNoInk);           // one row only
    EXPECT_EQ(one.at(g.patchX(0) + s, s / 2), kNoInk);               // no separators

    entries.clear();
    for (const auto& e : combinationList(CombinationSet::CmykOrGrRdBl)) entries.push_back(e.pixel);
    const InkPicture same = BuildCombinationChart({}, 6, 92, entries, 5);
    // Six rows (92 / 16 > 4: s/2 before every row), all showing entry 5.
    for (int k = 0; k < 6; ++k)
        for (int t = 0; t < 16; ++t) {
            const std::int32_t y = (k + 1) * (s / 2) + k * (s + 1 + g.u);
            ASSERT_EQ(same.at(g.patchX(t), y), entries[5]) << "row " << k << " patch " << t;
        }
}

TEST(ChartBuilders, HeaderTextIsBlackInkAboveThePatches) {
    const ChartUnit g(6);
    const std::int32_t s = g.patch(), cell = headerCellHeight(s);
    EXPECT_EQ(cell, 15);
    EXPECT_EQ(headerCellHeight(12), 5);
    const InkPicture p = BuildPatchChart({"OSTRANDRIP", "Gamma: 0.450"}, 6, 14, PatchLayout::Cube6);
    int dark = 0;
    for (std::int32_t y = 0; y < p.height(); ++y)
        for (std::int32_t x = 0; x < p.width(); ++x) {
            const InkPixel px = p.at(x, y);
            if (px.code != 1 || px.a0 == 0) continue;
            ++dark;
            EXPECT_LT(y, 2 * cell) << "text below its block";
            EXPECT_GE(x, s) << "text left of the margin";
            EXPECT_EQ(px.a0, 255);  // no antialiasing: solid ink
        }
    EXPECT_GT(dark, 100);
    EXPECT_EQ(p.at(g.patchX(0), 2 * cell + s), (InkPixel{0, 0, 0, 14}));  // first patch right below
}

}  // namespace
}  // namespace nj4::calibration
