// Raster pages read with libcups and handed on as a host hands a bitmap.
#include <gtest/gtest.h>

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "raster_input.h"
#include "raster_rows.h"
#include "temp_home.h"
#include "tests/support/raster_fixture.h"

namespace {

using nj4::cups::RasterFormat;
using nj4::cups::RowPlanes;

// A Letter page at 300 x 150 dpi.
nj4::test::RasterPageSpec letterPage(cups_cspace_t space, unsigned channels, unsigned width, unsigned height,
                                     std::vector<std::uint8_t> pixels) {
    // The pixels must hold channels * width * height bytes, so a 2 x 2 RGB page needs 12. The two
    // resolutions differ so that a mix-up of the axes shows, and the bitmap may be far smaller
    // than Letter paper, because the page size travels separately from the dots.
    nj4::test::RasterPageSpec p;
    p.space = space;
    p.channels = channels;
    p.width = width;
    p.height = height;
    p.dpi = 300;
    p.dpiY = 150;
    p.pixels = std::move(pixels);
    p.pageSizeName = "Letter";
    return p;
}

// Blue, green, red and the fourth byte of each pixel.
std::vector<std::uint8_t> bgrx(const RowPlanes& planes) {
    std::vector<std::uint8_t> out;
    for (int x = 0; x < planes.width(); ++x)
        for (int p = 0; p < 4; ++p) out.push_back(planes.plane(p)[x]);
    return out;
}

// One file holds four pages of different colour spaces, widths and heights, read by one
// RasterInput into the same page and row objects. Anything left over from an earlier page would
// therefore show up in a later one.
TEST(RasterInput, ReadsPagesAndRowsInOrderAsBitmapPlanes) {
    nj4::test::TempDir dir;
    const std::string file = (dir / "job.ras").string();
    ASSERT_TRUE(nj4::test::writeRasterFile(
        file, {
                  letterPage(CUPS_CSPACE_RGB, 3, 2, 2, {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3}),
                  letterPage(CUPS_CSPACE_CMYK, 4, 2, 1, {255, 0, 0, 0, 0, 128, 0, 51}),
                  letterPage(CUPS_CSPACE_SW, 1, 3, 1, {0, 128, 255}),
                  letterPage(CUPS_CSPACE_K, 1, 2, 1, {0, 200}),
              }));
    struct Expected {
        std::vector<std::vector<std::uint8_t>> rows;  // blue, green, red, 0 per pixel
    };
    // Each pixel is written blue first, so RGB 10, 20, 30 becomes 30, 20, 10, 0. In the second
    // CMYK pixel black 51 leaves 255 - 51 = 204 for red and blue, and green rounds from 101.6 to
    // 102. Grey from a white scale is copied to all three planes, while black 200 is inverted to
    // 55.
    const std::vector<Expected> expected = {
        {{{30, 20, 10, 0, 60, 50, 40, 0}, {90, 80, 70, 0, 3, 2, 1, 0}}},
        // cyan: no red; 50 % magenta with 20 % black: (255-128)(255-51)/255 = 101.6
        {{{255, 255, 0, 0, 204, 102, 204, 0}}},
        {{{0, 0, 0, 0, 128, 128, 128, 0, 255, 255, 255, 0}}},
        {{{255, 255, 255, 0, 55, 55, 55, 0}}},
    };

    int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        // The inner block ends the reader's life before the descriptor it reads from is closed.
        nj4::cups::RasterInput input(fd);
        nj4::cups::RasterPage page;
        std::vector<std::uint8_t> row;
        for (const Expected& e : expected) {
            ASSERT_TRUE(input.nextPage(page));
            EXPECT_EQ(page.dpiX, 300);
            EXPECT_EQ(page.dpiY, 150);
            EXPECT_EQ(page.widthPoints, 612);
            EXPECT_EQ(page.pageSizeName, "Letter");
            ASSERT_EQ(page.height, int(e.rows.size()));
            // The format comes from the page's own header fields, so it has to be worked out again
            // for each page.
            const RasterFormat format = nj4::cups::rasterFormat(page.colorSpace, page.bitsPerColor, page.colorOrder);
            // The planes are sized by the page's width, which changes from 2 to 3 dots within this
            // file.
            RowPlanes planes(page.width);
            for (const auto& want : e.rows) {
                ASSERT_TRUE(input.readRow(row));
                planes.fill(format, row.data());
                EXPECT_EQ(bgrx(planes), want) << "colour space " << page.colorSpace;
            }
            // After the last row the reader must say so instead of running on into the next page's
            // data.
            EXPECT_FALSE(input.readRow(row));
        }
        EXPECT_FALSE(input.nextPage(page));
    }
    ::close(fd);
}

TEST(RasterInput, UnreadRowsAreSkippedAtTheNextPage) {
    nj4::test::TempDir dir;
    const std::string file = (dir / "job.ras").string();
    ASSERT_TRUE(nj4::test::writeRasterFile(
        file, {letterPage(CUPS_CSPACE_SW, 1, 1, 3, {1, 2, 3}), letterPage(CUPS_CSPACE_SW, 1, 1, 1, {9})}));
    // Only one of the first page's three rows is read before moving on. The value 9 exists on the
    // second page alone, so getting it shows that the rows with 2 and 3 were passed over.
    int fd = ::open(file.c_str(), O_RDONLY);
    {
        nj4::cups::RasterInput input(fd);
        nj4::cups::RasterPage page;
        std::vector<std::uint8_t> row;
        ASSERT_TRUE(input.nextPage(page));
        ASSERT_TRUE(input.readRow(row));
        ASSERT_TRUE(input.nextPage(page));
        ASSERT_TRUE(input.readRow(row));
        EXPECT_EQ(row, std::vector<std::uint8_t>{9});
    }
    ::close(fd);
}

// A page size name that fills all 64 bytes of its field has no zero after
// it: the name is those 64 bytes and nothing beyond them.
TEST(RasterInput, PageSizeNameFillingItsFieldIsReadToItsEndOnly) {
    const std::string file = std::string(NJ4_TEST_DATA_DIR) + "/reproducers/raster/page-size-name-64-bytes.ras";
    int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        nj4::cups::RasterInput input(fd);
        nj4::cups::RasterPage page;
        ASSERT_TRUE(input.nextPage(page));
        EXPECT_EQ(page.pageSizeName.size(), 64u);
    }
    ::close(fd);
}

TEST(RasterFormat, OnlyEightBitChunkyRgbCmykAndGrey) {
    struct Case {
        unsigned space, bits, order;
        bool ok;
        nj4::cups::PixelLayout layout;
        int bytes;
    };
    using L = nj4::cups::PixelLayout;
    // The refused rows at the end each change one thing in an accepted format: 16 bits, banded
    // order, or a colour space that is not supported. White and black are both one byte per pixel
    // but need separate layouts, since one counts light and the other ink.
    for (const Case c : {
             Case{CUPS_CSPACE_RGB, 8, CUPS_ORDER_CHUNKED, true, L::Rgb, 3},
             Case{CUPS_CSPACE_SRGB, 8, CUPS_ORDER_CHUNKED, true, L::Rgb, 3},
             Case{CUPS_CSPACE_CMYK, 8, CUPS_ORDER_CHUNKED, true, L::Cmyk, 4},
             Case{CUPS_CSPACE_SW, 8, CUPS_ORDER_CHUNKED, true, L::White, 1},
             Case{CUPS_CSPACE_W, 8, CUPS_ORDER_CHUNKED, true, L::White, 1},
             Case{CUPS_CSPACE_K, 8, CUPS_ORDER_CHUNKED, true, L::Black, 1},
             Case{CUPS_CSPACE_RGB, 16, CUPS_ORDER_CHUNKED, false, L::Rgb, 0},
             Case{CUPS_CSPACE_RGB, 8, CUPS_ORDER_BANDED, false, L::Rgb, 0},
             Case{CUPS_CSPACE_CIELab, 8, CUPS_ORDER_CHUNKED, false, L::Rgb, 0},
         }) {
        // For refused formats the layout and byte count in the table are fillers and are never
        // compared.
        if (!c.ok) {
            EXPECT_THROW(nj4::cups::rasterFormat(c.space, c.bits, c.order), std::invalid_argument) << c.space;
            continue;
        }
        const RasterFormat f = nj4::cups::rasterFormat(c.space, c.bits, c.order);
        EXPECT_EQ(f.layout, c.layout) << c.space;
        EXPECT_EQ(f.bytesPerPixel, c.bytes) << c.space;
    }
}

}  // namespace
