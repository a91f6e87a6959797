/*
 * Draws charts in memory and probes single pixels for the grey ramp and the hue field, then writes
 * one as PNG and checks its size through libpng. The last test covers the two kinds of refusal.
 */
#include "sample_chart.h"
#include "temp_home.h"

#include <gtest/gtest.h>
#include <png.h>

using nj4::samplechart::drawSampleChart;

TEST(SampleChart, GreyRampIsNeutralAndRunsBlackToWhite) {
    auto p = drawSampleChart(256, 200);
    const std::uint8_t* left = p.at(0, 0);
    const std::uint8_t* right = p.at(255, 0);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(right[0], 255);
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t* px = p.at(x, 5);
        EXPECT_EQ(px[0], px[1]);
        EXPECT_EQ(px[1], px[2]);
    }
}

TEST(SampleChart, HueFieldReachesPureHuesAndTheEnds) {
    auto p = drawSampleChart(600, 400);
    // Middle row of the hue band holds the pure hues; red sits at its left.
    const int hueTop = int(400 * 0.14) + int(400 * 0.10);
    // At height 400 the band starts at row 56 + 40 = 96 and has 184 rows, so the probes hit rows
    // 96, 188 and 279. These shares must agree with the chart's layout.
    const int hueRows = int(400 * 0.46);
    const std::uint8_t* red = p.at(0, hueTop + hueRows / 2);
    EXPECT_GE(red[0], 250);
    EXPECT_LE(red[1], 5);
    const std::uint8_t* top = p.at(300, hueTop);
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[1], 255);
    const std::uint8_t* bottom = p.at(300, hueTop + hueRows - 1);
    EXPECT_EQ(bottom[0] + bottom[1] + bottom[2], 0);
}

TEST(SampleChart, WritesAPngThatReadsBack) {
    nj4::test::TempDir dir;
    auto p = drawSampleChart(120, 80);
    nj4::samplechart::writePng(p, dir / "chart.png");
    png_image image{};
    // libpng refuses the image struct unless the version is set first.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "chart.png").c_str()));
    EXPECT_EQ(image.width, 120u);
    EXPECT_EQ(image.height, 80u);
    png_image_free(&image);
}

TEST(SampleChart, RefusesTinySizesAndUnwritableFolders) {
    EXPECT_THROW(drawSampleChart(10, 10), std::invalid_argument);
    // 64 by 64 must be an accepted size, since invalid_argument is no runtime_error and would fail
    // this check.
    EXPECT_THROW(nj4::samplechart::writePng(drawSampleChart(64, 64), "/nonexistent-folder/x.png"), std::runtime_error);
}
