/*
 * Passes the picture's buffer to the platform PNG writer as tightly packed RGB, with a row stride
 * of width * 3 bytes.
 */
#include "tools/samplechart/sample_chart.h"

#include "platform/png_writer.h"

namespace nj4::samplechart {

void writePng(const RgbPicture& picture, const std::filesystem::path& file) {
    platform::writePng(file, std::uint32_t(picture.width), std::uint32_t(picture.height), platform::PngColour::Rgb,
                       picture.pixels.data(), std::size_t(picture.width) * 3);
}

}  // namespace nj4::samplechart
