/*
 * Exercises the C bitmap interface: creation, size queries, row access and copies between 24 and
 * 32 bits per pixel. Rows are reached by index through a pointer to their first byte, and the
 * tests rely on the stride to know how far a row extends. Bad sizes, row numbers out of range and
 * a null bitmap are expected to give null or zero rather than a crash.
 */
#include "novajet4/bitmap.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bitmap = std::unique_ptr<nj4_bitmap, decltype(&nj4_bitmap_free)>;
Bitmap make(int w, int h, int bpp) { return Bitmap(nj4_bitmap_create(w, h, bpp), &nj4_bitmap_free); }

TEST(Bitmap, RowsAreFourByteAlignedZeroedAndBoundsChecked) {
    struct Case {
        int w, h, bpp, stride;
    };
    // Strides round up to a multiple of four: five 24-bit pixels take 15 bytes and get 16, while
    // three 32-bit pixels need exactly 12.
    for (const Case c : {Case{1, 1, 24, 4}, Case{5, 3, 24, 16}, Case{3, 2, 32, 12}, Case{4, 1, 24, 12}}) {
        auto b = make(c.w, c.h, c.bpp);
        ASSERT_TRUE(b);
        EXPECT_EQ(nj4_bitmap_width(b.get()), c.w);
        EXPECT_EQ(nj4_bitmap_height(b.get()), c.h);
        EXPECT_EQ(nj4_bitmap_bits_per_pixel(b.get()), c.bpp);
        EXPECT_EQ(nj4_bitmap_stride(b.get()), c.stride);
        for (int y = 0; y < c.h; ++y)
            for (int i = 0; i < c.stride; ++i) ASSERT_EQ(nj4_bitmap_row(b.get(), y)[i], 0);
        if (c.h > 1) {
            EXPECT_EQ(nj4_bitmap_row(b.get(), 1) - nj4_bitmap_row(b.get(), 0), c.stride);
        }
        EXPECT_EQ(nj4_bitmap_row(b.get(), -1), nullptr);
        EXPECT_EQ(nj4_bitmap_row(b.get(), c.h), nullptr);
    }
}

TEST(Bitmap, RefusesBadSizes) {
    // The large sizes overflow 32-bit arithmetic: 0x40000000 pixels of 4 bytes are 2^32 bytes,
    // which would wrap to a stride of 0.
    for (auto [w, h, bpp] : {std::tuple{0, 1, 24},
                             {1, 0, 24},
                             {-1, 5, 32},
                             {2, 2, 8},
                             {2, 2, 16},
                             {0x40000000, 1, 32},
                             {0x7fffffff, 0x7fffffff, 32}})
        EXPECT_EQ(nj4_bitmap_create(w, h, bpp), nullptr) << w << "x" << h << "x" << bpp;
    EXPECT_EQ(nj4_bitmap_width(nullptr), 0);
    EXPECT_EQ(nj4_bitmap_row(nullptr, 0), nullptr);
}

TEST(Bitmap, CopyConvertsBetween24And32Bits) {
    auto src = make(2, 2, 24);
    const std::uint8_t pixels[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    for (int y = 0; y < 2; ++y) std::copy(pixels[y], pixels[y] + 6, nj4_bitmap_row(src.get(), y));
    Bitmap wide(nj4_bitmap_copy(src.get(), 32), &nj4_bitmap_free);
    ASSERT_TRUE(wide);
    const std::uint8_t* row1 = nj4_bitmap_row_const(wide.get(), 1);
    EXPECT_EQ(std::vector<int>(row1, row1 + 8), (std::vector<int>{7, 8, 9, 0, 10, 11, 12, 0}));
    // A depth of 0 keeps the source's depth, so this is a second 32-bit copy. Narrowing it must
    // drop the fourth byte of each pixel and give back the original six bytes per row.
    Bitmap back(nj4_bitmap_copy(wide.get(), 0), &nj4_bitmap_free);
    Bitmap narrow(nj4_bitmap_copy(back.get(), 24), &nj4_bitmap_free);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(nj4_bitmap_bits_per_pixel(back.get()), 32);
    for (int y = 0; y < 2; ++y)
        EXPECT_TRUE(std::equal(pixels[y], pixels[y] + 6, nj4_bitmap_row_const(narrow.get(), y))) << y;
    EXPECT_EQ(nj4_bitmap_copy(src.get(), 16), nullptr);
}

}  // namespace
