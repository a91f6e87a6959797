// The GMA window list's arithmetic: numbered titles, the cascade offset,
// tiling, cascading and the edge snap of a dragged window.
#include <gtest/gtest.h>

#include "Drivers/Gamut/tools/gma_window_layout.h"

namespace nj4 {
namespace {

// An earlier number is cut from " [" onward, the new one is appended, and the result is cut to 40
// characters last. So 36 letters plus " [12]" make 41 and lose the closing bracket, and a
// description that already has 40 shows no number.
TEST(GmaWindowLayout, NumberedDescriptionsReplaceAnEarlierNumberAndKeepFortyCharacters) {
    struct Case {
        std::string description;
        int n;
        std::string title;
    };
    const std::string forty(40, 'x');
    const Case cases[] = {
        {"Photo", 0, "Photo [0]"},
        {"Photo [2]", 4, "Photo [4]"},
        {"Photo [2] copy", 7, "Photo [7]"},  // everything from " [" goes
        {"Photo[2]", 3, "Photo[2] [3]"},     // no space: not a number of ours
        {"", 1, " [1]"},
        {forty, 12, forty},  // cut to 40
        {std::string(36, 'y'), 12, std::string(36, 'y') + " [12"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberedDescription(c.description, c.n), c.title) << c.description;
}

// The offset grows by 18 and returns to 0 once it would pass the panel width less 200. From 390
// the next would be 408, past 400. In a 100 wide panel the limit is -100, so even the first step
// starts over.
TEST(GmaWindowLayout, CascadeOffsetAdvancesBy18AndStartsOverBeforeThePanelEdge) {
    EXPECT_EQ(NextCascadeOffset(0, 600), 18);
    EXPECT_EQ(NextCascadeOffset(382, 600), 400) << "400 is not past 600 - 200";
    EXPECT_EQ(NextCascadeOffset(390, 600), 0);
    EXPECT_EQ(NextCascadeOffset(0, 100), 0) << "a panel narrower than 200 keeps every window at 0";
}

TEST(GmaWindowLayout, TilingFillsRowsLeftToRightWithTheRowHeightOfItsFirstWindow) {
    // Widths 200/100/250/150 in a 500 wide panel: 200+100 fit, 250 would reach 550.
    const std::vector<WindowBox> windows = {{0, 0, 200, 80}, {0, 0, 100, 120}, {0, 0, 250, 60},
                                            {0, 0, 150, 90}, {0, 0, 600, 30},  {0, 0, 50, 50}};
    // The second row starts at 80, the height of the first window, not at the 120 of its
    // neighbour. There 250 + 150 fit, the third row starts at 80 + 60 = 140, and the last one at
    // 140 + 30 = 170.
    const std::vector<WindowPlace> places = TilePlaces(windows, 500);
    const std::vector<WindowPlace> expected = {{0, 0}, {200, 0}, {0, 80}, {250, 80}, {0, 140}, {0, 170}};
    EXPECT_EQ(places, expected) << "a window wider than the panel takes a row of its own";
    EXPECT_TRUE(TilePlaces({}, 500).empty());
}

TEST(GmaWindowLayout, CascadeStepsBy50) {
    EXPECT_EQ(CascadePlaces(3), (std::vector<WindowPlace>{{0, 0}, {50, 50}, {100, 100}}));
}

// Each axis is decided on its own, with the overlap taken from the wanted position. A window at x
// 45 and 50 wide has its right edge at 95, five short of 100, so it moves to 50. At 305, 203 both
// edges are close enough, yet the boxes overlap on neither axis and nothing moves.
TEST(GmaWindowLayout, EdgesSnapWithinSixPixelsWhenTheWindowsOverlapAlongTheOtherAxis) {
    const std::vector<WindowBox> others = {{100, 100, 200, 100}};  // x 100..300, y 100..200
    struct Case {
        WindowBox wanted;
        WindowPlace landed;
        const char* what;
    };
    const Case cases[] = {
        {{305, 120, 50, 50}, {300, 120}, "left edge onto the other's right"},
        {{306, 120, 50, 50}, {300, 120}, "6 away snaps"},
        {{307, 120, 50, 50}, {307, 120}, "7 away stays"},
        {{45, 150, 50, 50}, {50, 150}, "right edge onto the other's left"},
        {{104, 120, 50, 50}, {100, 120}, "left edges together"},
        {{305, 250, 50, 50}, {305, 250}, "no vertical overlap: no horizontal snap"},
        {{150, 203, 50, 50}, {150, 200}, "top onto the other's bottom"},
        {{150, 48, 50, 50}, {150, 50}, "bottom onto the other's top"},
        {{305, 203, 50, 50}, {305, 203}, "corner to corner: neither overlaps"},
        {{-20, -5, 50, 50}, {0, 0}, "never above or left of the panel"},
    };
    // The place returned is the window's top left corner, also when its right or bottom edge did
    // the snapping.
    for (const Case& c : cases) EXPECT_EQ(SnapWindowPlace(c.wanted, others), c.landed) << c.what;
}

// Both neighbours offer an edge within reach, and the smaller distance decides rather than the
// order in the list.
TEST(GmaWindowLayout, TheNearestEdgeWinsAmongSeveralWindows) {
    const std::vector<WindowBox> others = {{0, 0, 100, 100}, {103, 0, 100, 100}};
    // Left edge at 101: 1 from the first's right, 2 from the second's left.
    EXPECT_EQ(SnapWindowPlace({101, 20, 30, 30}, others), (WindowPlace{100, 20}));
    // One pixel further right the distances swap: now 2 to the first window's edge and 1 to the
    // second's, so the later entry wins.
    EXPECT_EQ(SnapWindowPlace({102, 20, 30, 30}, others), (WindowPlace{103, 20}));
}

}  // namespace
}  // namespace nj4
