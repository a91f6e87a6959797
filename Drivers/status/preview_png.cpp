#include "preview_png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace nj4::status {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& why) {
    throw std::runtime_error("Cannot write the picture " + file.string() + ": " + why);
}

void onPngError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Returns an empty string on success, else what went wrong. Kept free of
// C++ objects with destructors across the longjmp of libpng's errors.
std::string encode(std::FILE* out, const RgbPicture& picture, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    if (!png) return "out of memory";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return error.empty() ? "PNG encoder failed" : error;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height(); ++y) png_write_row(png, picture.row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return {};
}

}  // namespace

void writePng(const std::filesystem::path& file, const RgbPicture& picture) {
    if (picture.empty()) fail(file, "the picture is empty");
    std::filesystem::path temp = file;
    temp += ".part";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) fail(file, std::strerror(errno));
    std::string error;
    std::string problem = encode(out, picture, error);
    if (std::fclose(out) != 0 && problem.empty()) problem = std::strerror(errno);
    std::error_code ec;
    if (problem.empty()) {
        std::filesystem::rename(temp, file, ec);
        if (ec) problem = ec.message();
    }
    if (!problem.empty()) {
        std::filesystem::remove(temp, ec);
        fail(file, problem);
    }
}

}  // namespace nj4::status
