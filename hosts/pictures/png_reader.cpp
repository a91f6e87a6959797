// PNG through libpng: grey, grey + alpha, RGB, RGBA; palettes and small
// bit depths expanded to 8 bits, 16 bits reduced to 8.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "picture_limits.h"
#include "picture_reader.h"

namespace nj4::pictures {

namespace {

// A pHYs value of 11811 pixels per metre becomes 11811 * 0.0254 = 299.9994 dpi.
constexpr double kInchesPerMetre = 0.0254;

// Opening reads the header and, for an interlaced picture, decodes all of it into whole_;
// otherwise readRow() has libpng decode straight into the caller's buffer, one row per call from
// the top. A libpng error jumps out of OnError() into the helper that made the call, which returns
// false, and its caller then throws PictureError with error_.
class PngReader : public PictureReader {
public:
    explicit PngReader(const std::filesystem::path& file) : file_(file) {
        // The destructor does not run when a constructor throws, so whatever open() had acquired
        // is released here.
        try {
            open();
        } catch (...) {
            release();
            throw;
        }
    }
    ~PngReader() override { release(); }

    void readRow(std::uint8_t* out) override {
        if (next_ >= info_.height) fail("no more rows");
        if (interlaced_) {
            std::copy_n(whole_.data() + std::size_t(rowBytes()) * next_, rowBytes(), out);
        } else if (!readOne(out)) {
            fail(error_);
        }
        ++next_;
    }

private:
    void open() {
        fp_ = std::fopen(file_.c_str(), "rb");
        if (!fp_) throw PictureError("cannot open the picture " + file_.string());
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &OnError, &OnWarning);
        // Without png_ there is no info_ptr_ either, so the one null test below covers both
        // allocations.
        info_ptr_ = png_ ? png_create_info_struct(png_) : nullptr;
        if (!info_ptr_) fail("out of memory");
        if (!readHeader()) fail(error_);
        std::error_code ec;
        const std::uintmax_t fileBytes = std::filesystem::file_size(file_, ec);
        CheckPictureSize(file_, info_, info_.height, ec ? 0 : fileBytes, kPngBytesPerFileByte);
        info_.format = "PNG";
        if (interlaced_) {
            whole_.resize(std::size_t(rowBytes()) * info_.height);
            if (!readWhole()) fail(error_);
        }
    }
    void release() {
        if (png_) png_destroy_read_struct(&png_, info_ptr_ ? &info_ptr_ : nullptr, nullptr);
        png_ = nullptr;
        info_ptr_ = nullptr;
        if (fp_) std::fclose(fp_);
        fp_ = nullptr;
    }
    // libpng does not allow an error handler to return. The message is copied first because the
    // jump abandons the calls that led here.
    static void OnError(png_structp png, png_const_charp message) {
        auto* self = static_cast<PngReader*>(png_get_error_ptr(png));
        self->error_ = message;
        longjmp(png_jmpbuf(png), 1);
    }
    static void OnWarning(png_structp, png_const_charp) {}

    [[noreturn]] void fail(const std::string& why) const { throw PictureError(file_.string() + ": " + why); }
    std::int32_t rowBytes() const { return info_.width * info_.channels; }

    // The conversions must be requested between png_read_info() and png_read_update_info(); the
    // getters after the update then describe the converted rows. A 100-pixel-wide palette picture
    // without transparency reports 3 channels, so rowBytes() is 300.
    bool readHeader() {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_init_io(png_, fp_);
        png_read_info(png_, info_ptr_);
        const int type = png_get_color_type(png_, info_ptr_);
        if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png_);
        if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png_, info_ptr_) < 8) png_set_expand_gray_1_2_4_to_8(png_);
        if (png_get_valid(png_, info_ptr_, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png_);
        png_set_strip_16(png_);
        // The pass count is 7 for an interlaced picture and 1 otherwise.
        interlaced_ = png_set_interlace_handling(png_) > 1;
        png_read_update_info(png_, info_ptr_);
        info_.width = static_cast<std::int32_t>(png_get_image_width(png_, info_ptr_));
        info_.height = static_cast<std::int32_t>(png_get_image_height(png_, info_ptr_));
        info_.channels = png_get_channels(png_, info_ptr_);
        png_uint_32 xppm = 0, yppm = 0;
        int unit = 0;
        // Without the metre unit the two numbers give only the pixel's shape, so the dpi fields
        // stay untouched.
        if (png_get_pHYs(png_, info_ptr_, &xppm, &yppm, &unit) && unit == PNG_RESOLUTION_METER) {
            info_.dpiX = xppm * kInchesPerMetre;
            info_.dpiY = yppm * kInchesPerMetre;
        }
        return true;
    }
    bool readOne(std::uint8_t* out) {
        // The jump target is set anew on every call, since one left by a function that has
        // returned cannot be jumped to.
        if (setjmp(png_jmpbuf(png_))) return false;
        png_read_row(png_, out, nullptr);
        return true;
    }
    bool readWhole() {
        if (setjmp(png_jmpbuf(png_))) return false;
        rows_.resize(std::size_t(info_.height));
        // The pointers lead into whole_, which open() has already sized; png_read_image() runs all
        // the passes over them.
        for (std::int32_t y = 0; y < info_.height; ++y) rows_[y] = whole_.data() + std::size_t(rowBytes()) * y;
        png_read_image(png_, rows_.data());
        return true;
    }

    std::filesystem::path file_;
    std::FILE* fp_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ptr_ = nullptr;
    std::string error_;
    bool interlaced_ = false;
    std::vector<std::uint8_t> whole_;
    std::vector<png_bytep> rows_;
    std::int32_t next_ = 0;
};

}  // namespace

std::unique_ptr<PictureReader> OpenPng(const std::filesystem::path& file) { return std::make_unique<PngReader>(file); }

}  // namespace nj4::pictures
