#include "sample_chart.h"

#include <cstdio>
#include <memory>
#include <png.h>
#include <stdexcept>
#include <string>

namespace nj4::samplechart {

void writePng(const RgbPicture& picture, const std::filesystem::path& file) {
    const std::filesystem::path temp = file.string() + ".part";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, temp.c_str(), 0, picture.pixels.data(), picture.width * 3, nullptr)) {
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write " + file.string() + ": " + image.message);
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write " + file.string() + ": " + ec.message());
    }
}

}  // namespace nj4::samplechart
