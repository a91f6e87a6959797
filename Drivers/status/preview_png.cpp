/*
 * Passes the picture's bytes to the platform's PNG writer as unpadded rows of three bytes per
 * pixel.
 */
#include "Drivers/status/preview_png.h"

#include "platform/png_writer.h"

namespace nj4::status {

void writePng(const std::filesystem::path& file, const RgbPicture& picture) {
    const auto width = std::uint32_t(picture.empty() ? 0 : picture.width());
    const auto height = std::uint32_t(picture.empty() ? 0 : picture.height());
    // row(0) would index an empty vector, so an empty picture goes as null.
    platform::writePng(file, width, height, platform::PngColour::Rgb, picture.empty() ? nullptr : picture.row(0),
                       std::size_t(width) * 3);
}

}  // namespace nj4::status
