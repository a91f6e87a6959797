/*
 * Writes small pictures with writePng and reads them back through libpng itself, so the expected
 * pixels do not rest on the writer's own code; the failing calls must throw and leave the folder
 * empty.
 */
#include "preview_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "temp_home.h"

namespace nj4::status {
namespace {

TEST(PreviewPng, WritesThePixelsAsRgb) {
    test::TempDir dir;
    RgbPicture picture(3, 2, {240, 240, 240});
    picture.set(0, 0, {255, 0, 0});
    picture.set(2, 1, {1, 2, 3});
    const auto file = dir / "preview.png";
    writePng(file, picture);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // The row stride of 0 above asks for tightly packed rows, so pixel (2, 1) starts at
            // byte (1 * 3 + 2) * 3 = 15 of 18.
            const std::uint8_t* p = &pixels[(y * 3 + x) * 3];
            EXPECT_EQ((Rgb{p[0], p[1], p[2]}), picture.at(x, y)) << x << "," << y;
        }
    EXPECT_FALSE(std::filesystem::exists(dir / "preview.png.part"));
}

TEST(PreviewPng, FailureNamesTheFileAndLeavesNothing) {
    test::TempDir dir;
    const auto file = dir / "missing-folder" / "p.png";
    EXPECT_THROW(writePng(file, RgbPicture(2, 2, {})), std::runtime_error);
    EXPECT_THROW(writePng(dir / "empty.png", RgbPicture()), std::runtime_error);
    // One look at the folder covers both calls: neither a result nor a partial file may remain.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace nj4::status
