/*
 * Writes 8-bit grey or RGB images through libpng, one row at a time. The constructor opens the
 * temporary file and writes the header, writeRow() then takes the rows from top to bottom, and
 * finish() completes the stream and gives the file its final name. Errors inside libpng come back
 * by a long jump and leave each method as an exception that carries the stored message.
 */
#include "tools/decode/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace nj4::decode {

namespace {

// libpng requires that its error handler does not return. The text is copied into the writer's
// message_ before the jump, so it can still be read after it.
[[noreturn]] void PngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    png_longjmp(png, 1);
}

}  // namespace

PngWriter::PngWriter(const std::string& path, std::uint32_t width, std::uint32_t height, bool rgb)
    : path_(path), temp_(path + ".part") {
    file_ = std::fopen(temp_.c_str(), "wb");
    if (!file_) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message_, PngError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_ = png;
    info_ = info;
    if (!png || !info) throw std::runtime_error("cannot write " + path + ": out of memory");
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("cannot write " + path + ": " + message_);
    png_init_io(png, file_);
    png_set_IHDR(png, info, width, height, 8, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
}

PngWriter::~PngWriter() {
    auto png = static_cast<png_structp>(png_);
    auto info = static_cast<png_infop>(info_);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file_) std::fclose(file_);
    if (!done_) std::remove(temp_.c_str());
}

void PngWriter::writeRow(const std::uint8_t* row) {
    auto png = static_cast<png_structp>(png_);
    // The jump target is set again in each method, because a long jump may only go back into a
    // function that is still running.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("cannot write " + path_ + ": " + message_);
    png_write_row(png, row);
}

void PngWriter::finish() {
    auto png = static_cast<png_structp>(png_);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("cannot write " + path_ + ": " + message_);
    png_write_end(png, static_cast<png_infop>(info_));
    // Flushing first brings out write errors still held in the buffer, before the file takes its
    // final name.
    const bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    std::fclose(file_);
    // Cleared so that the destructor does not close the file a second time.
    file_ = nullptr;
    if (!ok) throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
    std::error_code ec;
    std::filesystem::rename(temp_, path_, ec);
    if (ec) throw std::runtime_error("cannot write " + path_ + ": " + ec.message());
    done_ = true;
}

}  // namespace nj4::decode
