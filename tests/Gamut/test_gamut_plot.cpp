// The gamut plot: polygon vertices from a synthetic boundary, fills,
// outlines, grid and recolouring.
#include <gtest/gtest.h>

#include <cmath>

#include "Drivers/Gamut/gamut_plot.h"
#include "tests/Gamut/gamut_fixtures.h"

namespace nj4 {
namespace {

// Column h holds the given point at elevation e (others at the centre).
GamutGrid OnePointPerColumn(double chroma) {
    GamutGrid g;
    ResetGamut(g, 0);
    for (int h = 0; h < kGamutSteps; ++h) {
        const double hue = test::HueCentre(h);
        test::SetPoint(g, h, h % kGamutSteps, Jab{50, chroma * std::cos(hue), chroma * std::sin(hue)});
        test::SetPoint(g, h, (h + 5) % kGamutSteps, Jab{50, chroma / 2 * std::cos(hue), chroma / 2 * std::sin(hue)});
    }
    return g;
}

std::array<int, 3> Pixel(const ColourPicture& p, int x, int y) {
    const std::uint8_t* q = p.at(x, y);
    return {q[0], q[1], q[2]};
}

TEST(GamutPlot, VerticesLieAtTheWidestPointOfEveryHueColumn) {
    const GamutGrid g = OnePointPerColumn(175);
    const auto poly = GamutPlotPolygon(g, 300, 200);
    ASSERT_EQ(poly.size(), std::size_t(kGamutSteps));
    for (int h = 0; h < kGamutSteps; ++h) {
        const GamutSegment& s = g.at(h, h);
        EXPECT_EQ(poly[std::size_t(h)].x, int(std::nearbyint(300 * s.ac / 350)) + 150) << h;
        EXPECT_EQ(poly[std::size_t(h)].y, 100 - int(std::nearbyint(200 * s.bc / 350))) << h;
    }
    // Hue 0 at chroma 175 reaches the right edge half way: (300, 100) when the
    // hue is 0; the first column's centre hue is a little above.
    EXPECT_GT(poly[0].x, 290);
    EXPECT_LT(poly[0].y, 100);
}

TEST(GamutPlot, FillsRecoloursAndOutlines) {
    ColorState colour;
    GamutState gamut;
    gamut.printer = OnePointPerColumn(140);
    gamut.source = OnePointPerColumn(60);
    const int w = 350, h = 350;
    const ColourPicture p = GamutPlot(colour, gamut, w, h);
    ASSERT_EQ(p.width, w);
    // Corner: white; grid line at a tenth of the width: grey.
    EXPECT_EQ(Pixel(p, 3, 3), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(Pixel(p, 35, 3), (std::array<int, 3>{160, 160, 160}));
    // Inside the source polygon: the colour at L* 65 there, lightened.
    auto expected = [&](double L, int x, int y) {
        const Rgb c = LAB_To_RGB(colour, Lab{L, double(x - w / 2), double(h / 2 - y)});
        auto l = [](int v) { return (2 * std::clamp(v, 0, 255) + 255) / 3; };
        return std::array<int, 3>{l(c.r), l(c.g), l(c.b)};
    };
    EXPECT_EQ(Pixel(p, 190, 170), expected(65, 190, 170));
    // Between the two: the printer's L* 60 colour.
    EXPECT_EQ(Pixel(p, 280, 160), expected(60, 280, 160));
    // The printer's vertices carry its black outline.
    for (const PlotPoint& v : GamutPlotPolygon(gamut.printer, w, h))
        if (v.x >= 0 && v.x < w && v.y >= 0 && v.y < h) {
            EXPECT_EQ(Pixel(p, v.x, v.y), (std::array<int, 3>{0, 0, 0}));
        }
    for (const PlotPoint& v : GamutPlotPolygon(gamut.source, w, h))
        EXPECT_EQ(Pixel(p, v.x, v.y), (std::array<int, 3>{0, 0, 128}));
}

}  // namespace
}  // namespace nj4
