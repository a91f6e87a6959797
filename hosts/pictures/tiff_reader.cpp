// TIFF through libtiff: 8 bits per sample, one to four samples, strips in
// contiguous order (grey, RGB, RGBA, CMYK, CIELab); palette pictures become
// RGB, min-is-white grey is inverted.
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "picture_limits.h"
#include "picture_reader.h"

namespace nj4::pictures {

namespace {

// Converts dots per centimetre to dots per inch: 118.11 * 2.54 is about 300.
constexpr double kCmPerInch = 2.54;
// The handler's signature has no argument that could lead to a reader, so the message waits here
// for fail(). One string per thread keeps readers on different threads from mixing their messages.
thread_local std::string t_lastTiffError;

void OnTiffError(const char* module, const char* fmt, va_list ap) {
    // vsnprintf() cuts a longer message to 511 characters and still ends it with a zero.
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, ap);
    t_lastTiffError = (module ? std::string(module) + ": " : std::string()) + text;
}

// open() checks the layout, fixes how samples are to be converted and sizes line_. Each readRow()
// then decodes one scanline into line_ and writes the converted pixels to the caller's buffer,
// which for a palette picture needs three times as many bytes as there are pixels.
class TiffReader : public PictureReader {
public:
    explicit TiffReader(const std::filesystem::path& file) : file_(file) {
        try {
            // The destructor is skipped when the constructor throws, so the handler below closes
            // the file.
            open();
        } catch (...) {
            if (tif_) TIFFClose(tif_);
            tif_ = nullptr;
            throw;
        }
    }
    ~TiffReader() override {
        if (tif_) TIFFClose(tif_);
    }

    void readRow(std::uint8_t* out) override {
        if (row_ >= static_cast<std::uint32_t>(info_.height)) fail("no more rows");
        // Rows are requested in rising order, so libtiff can decode a compressed strip straight
        // through.
        if (TIFFReadScanline(tif_, line_.data(), row_++, 0) < 0) fail("damaged row (" + t_lastTiffError + ")");
        const std::size_t n = static_cast<std::size_t>(info_.width);
        if (palette_) {
            for (std::size_t x = 0; x < n; ++x) {
                const std::uint8_t i = line_[x];
                // Colour map entries have 16 bits and the high byte is kept: 0x8000 becomes 128.
                // The map has 256 entries at 8 bits per sample, so any index byte is in range.
                out[3 * x] = static_cast<std::uint8_t>(red_[i] >> 8);
                out[3 * x + 1] = static_cast<std::uint8_t>(green_[i] >> 8);
                out[3 * x + 2] = static_cast<std::uint8_t>(blue_[i] >> 8);
            }
            return;
        }
        const std::size_t bytes = n * static_cast<std::size_t>(info_.channels);
        // With min-is-white, 0 is white and becomes 255; a sample of 40 becomes 215.
        for (std::size_t i = 0; i < bytes; ++i) out[i] = invert_ ? static_cast<std::uint8_t>(255 - line_[i]) : line_[i];
    }

private:
    void open() {
        // The handlers are global to libtiff and must be set before TIFFOpen(), so that its own
        // failure text reaches t_lastTiffError.
        TIFFSetErrorHandler(OnTiffError);
        TIFFSetWarningHandler(nullptr);
        tif_ = TIFFOpen(file_.c_str(), "r");
        if (!tif_) fail("cannot be read (" + t_lastTiffError + ")");
        std::uint32_t w = 0, h = 0;
        std::uint16_t bits = 8, samples = 1, planar = PLANARCONFIG_CONTIG, photometric = PHOTOMETRIC_MINISBLACK;
        TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &h);
        // When a tag is absent, the defaulted getter stores the TIFF default over the initial
        // value. For bits per sample that is 1, so such a file is refused below.
        TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photometric);
        if (bits != 8) fail("only 8 bits per sample are read (this one has " + std::to_string(bits) + ")");
        if (samples < 1 || samples > 4) fail("only 1 to 4 samples per pixel are read");
        if (TIFFIsTiled(tif_)) fail("tiled TIFF pictures are not read");
        // With a single sample, separate and contiguous planes have the same layout, so that case
        // passes.
        if (planar != PLANARCONFIG_CONTIG && samples > 1) fail("separate sample planes are not read");
        info_.width = static_cast<std::int32_t>(w);
        info_.height = static_cast<std::int32_t>(h);
        palette_ = photometric == PHOTOMETRIC_PALETTE;
        invert_ = photometric == PHOTOMETRIC_MINISWHITE;
        if (palette_ && !TIFFGetField(tif_, TIFFTAG_COLORMAP, &red_, &green_, &blue_)) fail("palette without colours");
        // This counts the channels readRow() delivers, not the samples stored in the file.
        info_.channels = palette_ ? 3 : samples;
        CheckPictureSize(file_, info_, 1, 0, kUnboundedBytesPerFileByte);
        line_.resize(static_cast<std::size_t>(TIFFScanlineSize(tif_)));
        float xres = 0, yres = 0;
        std::uint16_t unit = RESUNIT_INCH;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_RESOLUTIONUNIT, &unit);
        // Without a unit the resolutions give only an aspect ratio, so the dpi fields are left
        // alone.
        if (TIFFGetField(tif_, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tif_, TIFFTAG_YRESOLUTION, &yres) &&
            unit != RESUNIT_NONE) {
            const double scale = unit == RESUNIT_CENTIMETER ? kCmPerInch : 1.0;
            info_.dpiX = xres * scale;
            info_.dpiY = yres * scale;
        }
        info_.format = "TIFF";
    }

    [[noreturn]] void fail(const std::string& why) const { throw PictureError(file_.string() + ": " + why); }

    std::filesystem::path file_;
    TIFF* tif_ = nullptr;
    std::vector<std::uint8_t> line_;
    std::uint32_t row_ = 0;
    bool palette_ = false, invert_ = false;
    // These point into libtiff's own colour map: they are valid while tif_ is open and must not be
    // freed here.
    std::uint16_t *red_ = nullptr, *green_ = nullptr, *blue_ = nullptr;
};

}  // namespace

std::unique_ptr<PictureReader> OpenTiff(const std::filesystem::path& file) {
    return std::make_unique<TiffReader>(file);
}

}  // namespace nj4::pictures
