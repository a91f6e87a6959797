/*
 * Encodes 8-bit rows with libpng and sends the bytes through AtomicFile. The constructor writes
 * the PNG header at once, writeRow adds one row per call, and finish writes the end and commits,
 * so the calls must come in that order with exactly height_ rows. Output passes through
 * Encoder::onWrite, which is where file errors enter: they are stored as text, carried across
 * libpng by its long jump, seen as false by the small helpers and thrown again by PngWriter.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <string>

namespace nj4::platform {

// libpng reports errors by a long jump back to the setjmp of the call in
// progress. The functions that call libpng therefore hold no object with a
// destructor between their setjmp and the call, and turn the jump into a
// FileWriteError only after it has landed.
struct PngWriter::Encoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    AtomicFile* file = nullptr;
    std::string error;  // libpng's or the file's message, set before the jump

    // Also runs when the PngWriter constructor throws, since encoder_ is complete by then; either
    // pointer may still be null.
    ~Encoder() { png_destroy_write_struct(&png, info ? &info : nullptr); }

    static void onError(png_structp png, png_const_charp message) {
        auto* self = static_cast<Encoder*>(png_get_error_ptr(png));
        // The first message stays, so the file's reason set in onWrite is not replaced by "write
        // failed".
        if (self->error.empty()) self->error = message;
        png_longjmp(png, 1);
    }
    // Silent on purpose: without a handler libpng prints its warnings to stderr.
    static void onWarning(png_structp, png_const_charp) {}

    static void onWrite(png_structp png, png_bytep data, png_size_t size) {
        auto* self = static_cast<Encoder*>(png_get_io_ptr(png));
        bool failed = false;
        try {
            self->file->write(data, size);
        } catch (const FileWriteError& e) {
            self->error = e.reason();
            failed = true;
        }
        // Raised only after the catch block has ended. An exception must not unwind through
        // libpng's C frames, and a jump out of the handler would skip the release of the exception
        // object.
        if (failed) png_error(png, "write failed");
    }
    // A null flush function would select libpng's default, which treats the io pointer as a FILE*.
    static void onFlush(png_structp) {}
};

namespace {

bool startPng(png_structp png, png_infop info, std::uint32_t width, std::uint32_t height, int colourType) {
    // A jump may only land in a function that is still running, so each helper sets its own target
    // before it calls libpng.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    return true;
}

bool writePngRow(png_structp png, const std::uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, row);
    return true;
}

bool endPng(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

}  // namespace

PngWriter::PngWriter(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height, PngColour colour,
                     AtomicOptions options)
    : file_(file, options), encoder_(std::make_unique<Encoder>()), height_(height) {
    if (width == 0 || height == 0) throw FileWriteError(file, "the picture is empty");
    Encoder& e = *encoder_;
    e.file = &file_;
    e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &e, Encoder::onError, Encoder::onWarning);
    e.info = e.png ? png_create_info_struct(e.png) : nullptr;
    if (!e.png || !e.info) throw FileWriteError(file, "out of memory");
    // Must precede startPng, which already sends the header through onWrite.
    png_set_write_fn(e.png, &e, Encoder::onWrite, Encoder::onFlush);
    if (!startPng(e.png, e.info, width, height, colour == PngColour::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY))
        throw FileWriteError(file, e.error);
}

PngWriter::~PngWriter() = default;  // the encoder, then the file: nothing stays open or behind

void PngWriter::writeRow(const std::uint8_t* row) {
    if (!file_.open()) throw FileWriteError(file_.target(), "the picture is already closed");
    if (rows_ == height_) throw FileWriteError(file_.target(), "more rows than the picture's height");
    if (!writePngRow(encoder_->png, row)) {
        file_.abandon();
        throw FileWriteError(file_.target(), encoder_->error);
    }
    // Counts only rows that libpng accepted; finish relies on this number.
    ++rows_;
}

void PngWriter::finish() {
    if (!file_.open()) throw FileWriteError(file_.target(), "the picture is already closed");
    if (rows_ != height_) {
        file_.abandon();
        throw FileWriteError(file_.target(),
                             "only " + std::to_string(rows_) + " of " + std::to_string(height_) + " rows were written");
    }
    // The end of the picture still goes through onWrite and can fail, so it has to succeed before
    // the commit.
    if (!endPng(encoder_->png, encoder_->info)) {
        file_.abandon();
        throw FileWriteError(file_.target(), encoder_->error);
    }
    file_.commit();
}

void writePng(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height, PngColour colour,
              const std::uint8_t* pixels, std::size_t stride, AtomicOptions options) {
    PngWriter png(file, width, height, colour, options);
    // With width 5 in RGB and a stride of 16, row 2 starts at byte 32 and 15 bytes of it are used;
    // padding is skipped.
    for (std::uint32_t y = 0; y < height; ++y) png.writeRow(pixels + std::size_t(y) * stride);
    png.finish();
}

}  // namespace nj4::platform
