/*
 * Checks how a progress step becomes a coloured block of an isometric cube: its number, colour,
 * top corner and three shaded faces.
 */
#include "progress_cube.h"

#include <gtest/gtest.h>

namespace nj4::status {
namespace {

TEST(ProgressCube, StepsStackA4x4x4ColourCube) {
    struct Case {
        int step, drawn;
        Rgb colour;
        Point top;
    };
    // Step is r + 4g + 16b and each level adds 85, so 18 gives r 2, g 0, b 1. Steps outside 0 to
    // 63 are clamped.
    const Case cases[] = {
        {0, 0, {0, 0, 0}, {80, 72}},
        {5, 5, {85, 85, 0}, {100, 60}},      // r 1, g 1, b 0
        {18, 18, {170, 0, 85}, {100, 108}},  // r 2, g 0, b 1
        {63, 63, {255, 255, 255}, {80, 72}},
        {64, 63, {255, 255, 255}, {80, 72}},
        {-3, 0, {0, 0, 0}, {80, 72}},
    };
    for (const Case& c : cases) {
        const ProgressBlock b = progressBlock(c.step);
        EXPECT_EQ(b.step, c.drawn) << c.step;
        EXPECT_EQ(b.colour, c.colour) << c.step;
        EXPECT_EQ(b.top, c.top) << c.step;
    }
}

TEST(ProgressCube, FacesAreShadedQuadrilateralsOfTheHexagon) {
    const ProgressBlock b = progressBlock(5);  // top vertex (100, 60)
    EXPECT_EQ(b.left.corners, (std::array<Point, 4>{{{100, 84}, {100, 108}, {80, 96}, {80, 72}}}));
    EXPECT_EQ(b.right.corners, (std::array<Point, 4>{{{100, 84}, {120, 72}, {120, 96}, {100, 108}}}));
    EXPECT_EQ(b.upper.corners, (std::array<Point, 4>{{{80, 72}, {100, 60}, {120, 72}, {100, 84}}}));
    EXPECT_EQ(b.left.fill, (Rgb{85, 85, 0}));
    // The left face keeps the colour, the right has half of it (85 to 42), and the upper lies
    // halfway to white (85 to 170, 0 to 127).
    EXPECT_EQ(b.right.fill, (Rgb{42, 42, 0}));
    EXPECT_EQ(b.upper.fill, (Rgb{170, 170, 127}));
}

}  // namespace
}  // namespace nj4::status
