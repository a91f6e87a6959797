// Media of a page and the output raster the driver prints for it.
#include <gtest/gtest.h>

#include <vector>

#include "page_geometry.h"

namespace {

using nj4::cups::mediaForPage;
using nj4::cups::outputRaster;

// Checks the arithmetic that turns page sizes in points into paper, margins and raster size. Each
// test runs a table of cases through one function and compares plain numbers, so the cases share
// no state and can be added or removed freely. Lengths in points become millimetres at 25.4/72 and
// dots at dpi/72.
TEST(PageGeometry, RollWidthsSelectTheRollOtherPagesAreSheets) {
    struct Case {
        double widthPt, lengthPt;
        bool roll;
        int index;
    };
    // 4257.64 pt is 1502.0 mm and 4259.5 pt is 1502.7 mm, so both select roll 5; 4300 pt is 1516.9
    // mm, too far off, and becomes a sheet.
    for (const Case c : {Case{1666.77, 4320, true, 0}, Case{2962.2, 100, true, 2}, Case{4257.64, 4320, true, 5},
                         Case{4259.5, 4320, true, 5},  // within a millimetre
                         Case{595, 842, false, 2}, Case{4300, 4320, false, 2}}) {
        const auto m = mediaForPage(c.widthPt, c.lengthPt);
        EXPECT_EQ(m.roll, c.roll) << c.widthPt;
        // The index means something for rolls only, so the 2 in the sheet rows is not compared.
        if (c.roll) {
            EXPECT_EQ(m.rollWidthIndex, c.index) << c.widthPt;
        }
    }
    const auto a4 = mediaForPage(595.28, 841.89);
    EXPECT_NEAR(a4.widthMm, 210.0, 0.01);
    EXPECT_NEAR(a4.lengthMm, 297.0, 0.01);
}

TEST(PageGeometry, APictureBoxLeavesPaperAroundIt) {
    struct Case {
        unsigned box[4], page[2];
        int dpi;
        nj4::cups::PagePlacement expected;
    };
    // Margins are cut down to whole dots: in the third case the left one is 688 * 300 / 72 =
    // 2866.7, giving 2866, and the right one (4257 - 3568) * 300 / 72 = 2870.8, giving 2870.
    const Case cases[] = {
        {{0, 0, 0, 0}, {612, 792}, 300, {0, 0, 0, 0}},          // no box: the image is the page
        {{0, 0, 4257, 4320}, {4257, 4320}, 300, {0, 0, 0, 0}},  // the whole page
        {{688, 0, 3568, 4320}, {4257, 4320}, 300, {2866, 2870, 0, 0}},
        {{0, 72, 288, 144}, {288, 216}, 150, {0, 0, 150, 150}},
        {{0, 0, 300, 220}, {288, 216}, 72, {0, 0, 0, 0}},  // a box beyond the page adds nothing
    };
    for (const Case& c : cases) {
        const auto p = nj4::cups::placementOnPage(c.box, c.page, c.dpi, c.dpi);
        EXPECT_EQ(p.left, c.expected.left) << c.box[0];
        EXPECT_EQ(p.right, c.expected.right) << c.box[0];
        EXPECT_EQ(p.top, c.expected.top) << c.box[0];
        EXPECT_EQ(p.bottom, c.expected.bottom) << c.box[0];
    }
}

TEST(PageGeometry, OutputRasterFollowsTheDriversResolution) {
    struct Case {
        int w, h, dpiX, dpiY, xres, yres, outW, outH;
    };
    // Each axis scales by its own ratio of output to page resolution: in the last case the width
    // stays 17717 while the height is 100 * 150 / 300 = 50.
    for (const Case c :
         {Case{3000, 2000, 300, 300, 300, 300, 3000, 2000},
          Case{3001, 2001, 300, 300, 150, 150, 1500, 1000},  // integer division
          Case{100, 50, 150, 150, 300, 300, 200, 100}, Case{17717, 100, 300, 300, 300, 150, 17717, 50}}) {
        const auto out = outputRaster(c.w, c.h, c.dpiX, c.dpiY, c.xres, c.yres);
        EXPECT_EQ(out.width, c.outW);
        EXPECT_EQ(out.height, c.outH);
    }
    EXPECT_THROW(outputRaster(100, 100, 0, 300, 300, 300), std::invalid_argument);
    EXPECT_THROW(outputRaster(100, 100, 300, 300, 300, 0), std::invalid_argument);
    EXPECT_THROW(outputRaster(1, 1, 300, 300, 150, 150), std::invalid_argument);  // nothing left
}

}  // namespace
