#include "progress_cube.h"

#include <gtest/gtest.h>

#include "coverage_graph.h"
#include "raster_draw.h"

namespace nj4::status {
namespace {

TEST(ProgressCube, StepsStackA4x4x4ColourCube) {
    struct Case {
        int step, drawn;
        Rgb colour;
        Point top;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 0}, {80, 72}},         {5, 5, {85, 85, 0}, {100, 60}},  // r 1, g 1, b 0
        {18, 18, {170, 0, 85}, {100, 108}},                                   // r 2, g 0, b 1
        {63, 63, {255, 255, 255}, {80, 72}}, {64, 63, {255, 255, 255}, {80, 72}}, {-3, 0, {0, 0, 0}, {80, 72}},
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
    EXPECT_EQ(b.right.fill, (Rgb{42, 42, 0}));
    EXPECT_EQ(b.upper.fill, (Rgb{170, 170, 127}));
}

// The drawn block: every vertex of the hexagon and its centre lie on a
// black outline, the inside of each face has the face's colour, and a step
// beyond the last draws the last block.
TEST(ProgressCube, DrawnBlockHasBlackVerticesAndShadedFaces) {
    constexpr Rgb kBlack{0, 0, 0}, kGround{212, 208, 200};
    for (int step : {0, 21, 63, 70}) {
        RgbPicture picture(kProgressPictureWidth, kProgressPictureHeight, kGround);
        const ProgressBlock b = progressBlock(step);
        drawProgressBlock(picture, b);
        const int x = b.top.x, y = b.top.y;
        const Point vertices[] = {{x, y},           {x + 20, y + 12}, {x + 20, y + 36}, {x, y + 48},
                                  {x - 20, y + 36}, {x - 20, y + 12}, {x, y + 24}};
        for (const Point& v : vertices) EXPECT_EQ(picture.at(v.x, v.y), kBlack) << step << " at " << v.x << "," << v.y;
        EXPECT_EQ(picture.at(x - 10, y + 30), b.left.fill) << step;
        EXPECT_EQ(picture.at(x + 10, y + 30), b.right.fill) << step;
        EXPECT_EQ(picture.at(x, y + 12), b.upper.fill) << step;
        EXPECT_EQ(picture.at(x, y - 1), kGround) << step << ": above the top vertex";
        EXPECT_EQ(picture.at(x - 21, y + 24), kGround) << step << ": left of the hexagon";
    }
    // Step 21 is r 1, g 1, b 1: (85, 85, 85) with its top at (80, 72).
    EXPECT_EQ(progressBlock(21).top, (Point{80, 72}));
    EXPECT_EQ(progressBlock(21).right.fill, (Rgb{42, 42, 42}));
    EXPECT_EQ(progressBlock(21).upper.fill, (Rgb{170, 170, 170}));
}

TEST(RasterDraw, LinesSetBothEndPointsAndClip) {
    RgbPicture p(10, 5, {255, 255, 255});
    const Rgb red{255, 0, 0};
    drawLine(p, 1, 1, 8, 3, red);
    EXPECT_EQ(p.at(1, 1), red);
    EXPECT_EQ(p.at(8, 3), red);
    int set = 0;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 5; ++y) set += p.at(x, y) == red;
    EXPECT_EQ(set, 8) << "one pixel per column of an x-major line";
    drawLine(p, -5, 4, 20, 4, red);  // clipped, no crash
    EXPECT_EQ(p.at(0, 4), red);
    EXPECT_EQ(p.at(9, 4), red);
}

// The graph: white, grid rows at i x height / 10 in the grid colour, each
// segment from its start to its end point in its pen colour.
TEST(CoverageGraphPicture, GridAndSegmentsLandAtTheirCoordinates) {
    constexpr Rgb kGrid{240, 240, 240};
    CoverageGraph graph;
    graph.reset(100, 52, kGrid);
    for (int y : {5, 10, 15, 20, 26, 31, 36, 41, 46}) EXPECT_EQ(graph.picture().at(50, y), kGrid) << y;
    EXPECT_EQ(graph.picture().at(50, 7), CoverageGraph::kBackground);

    const std::vector<GraphSegment> segments{
        {0, 0, 49, 33, 40, graphPen(0)},
        {1, 0, 51, 33, 10, graphPen(1)},
        {7, 34, 20, 66, 45, graphPen(7)},
    };
    graph.draw(segments);
    for (const GraphSegment& s : segments) {
        EXPECT_EQ(graph.picture().at(s.x0, s.y0), s.pen) << s.channel;
        EXPECT_EQ(graph.picture().at(s.x1, s.y1), s.pen) << s.channel;
    }
    EXPECT_EQ(graphPen(1), (Rgb{0, 128, 255}));
    EXPECT_EQ(graphPen(4), (Rgb{128, 255, 0}));

    graph.draw({});  // a new job of the view starts the graph again
    EXPECT_EQ(graph.picture().at(66, 45), CoverageGraph::kBackground);
}

}  // namespace
}  // namespace nj4::status
