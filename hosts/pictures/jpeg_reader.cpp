// JPEG through libjpeg: grey, RGB (from YCbCr) and CMYK.
#include <cstdio>
// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>

#include <csetjmp>

#include "picture_limits.h"
#include "picture_reader.h"

namespace nj4::pictures {

namespace {

constexpr double kCmPerInch = 2.54;

// pub must stay the first member: libjpeg holds a pointer to it, and OnError casts that pointer
// back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect error_exit to return, so this formats the message and jumps back to the
// setjmp in start() or readOne(). The jump is valid only while that function is still running,
// which is why each of them sets its own.
void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

class JpegReader : public PictureReader {
public:
    explicit JpegReader(const std::filesystem::path& file) : file_(file) {
        fp_ = std::fopen(file.c_str(), "rb");
        if (!fp_) throw PictureError("cannot open the picture " + file.string());
        cinfo_.err = jpeg_std_error(&err_.pub);
        err_.pub.error_exit = OnError;
        if (!start()) {
            const std::string why = err_.message;
            // The destructor does not run when the constructor throws, so the decompressor and the
            // file are released by hand.
            release();
            throw PictureError(file_.string() + ": " + why);
        }
        try {
            CheckPictureSize(file_, info_, 1, 0, kUnboundedBytesPerFileByte);
        } catch (...) {
            release();
            throw;
        }
        info_.format = "JPEG";
    }
    ~JpegReader() override { release(); }
    void readRow(std::uint8_t* out) override {
        if (!readOne(out)) fail();
    }

private:
    // Clears what it has released, so a second call does nothing. created_ skips the destroy when
    // jpeg_create_decompress did not finish.
    void release() {
        if (created_) jpeg_destroy_decompress(&cinfo_);
        created_ = false;
        if (fp_) std::fclose(fp_);
        fp_ = nullptr;
    }
    [[noreturn]] void fail() const { throw PictureError(file_.string() + ": " + err_.message); }

    bool start() {
        // Returns 0 at first and 1 after an error. Keep objects with destructors out of this
        // function, as the jump would skip them.
        if (setjmp(err_.jump)) return false;
        jpeg_create_decompress(&cinfo_);
        created_ = true;
        jpeg_stdio_src(&cinfo_, fp_);
        jpeg_read_header(&cinfo_, TRUE);
        // The output space must be chosen before jpeg_start_decompress, which fixes the component
        // count. YCCK is converted to CMYK, so both keep four channels.
        if (cinfo_.jpeg_color_space == JCS_GRAYSCALE)
            cinfo_.out_color_space = JCS_GRAYSCALE;
        else if (cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK)
            cinfo_.out_color_space = JCS_CMYK;
        else
            cinfo_.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo_);
        info_.width = static_cast<std::int32_t>(cinfo_.output_width);
        info_.height = static_cast<std::int32_t>(cinfo_.output_height);
        info_.channels = cinfo_.output_components;
        // Unit 1 is dots per inch and 2 dots per centimetre: 118 per centimetre becomes 299.72
        // dpi. With any other unit the dpi stays 0.
        if (cinfo_.density_unit == 1 || cinfo_.density_unit == 2) {
            const double scale = cinfo_.density_unit == 2 ? kCmPerInch : 1.0;
            info_.dpiX = cinfo_.X_density * scale;
            info_.dpiY = cinfo_.Y_density * scale;
        }
        return true;
    }
    bool readOne(std::uint8_t* out) {
        if (setjmp(err_.jump)) return false;
        // Past the last row libjpeg would merely warn and leave the buffer unfilled, so this is
        // turned into an error.
        if (cinfo_.output_scanline >= cinfo_.output_height) {
            std::snprintf(err_.message, sizeof err_.message, "no more rows");
            return false;
        }
        JSAMPROW row = out;
        jpeg_read_scanlines(&cinfo_, &row, 1);
        return true;
    }

    std::filesystem::path file_;
    std::FILE* fp_ = nullptr;
    jpeg_decompress_struct cinfo_{};
    ErrorManager err_{};
    bool created_ = false;
};

}  // namespace

std::unique_ptr<PictureReader> OpenJpeg(const std::filesystem::path& file) {
    return std::make_unique<JpegReader>(file);
}

}  // namespace nj4::pictures
