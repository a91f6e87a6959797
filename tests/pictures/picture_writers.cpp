/*
 * Makes a predictable 8-bit picture and encodes it as PNG, TIFF, JPEG or PNM, so that reader tests
 * can compare decoded bytes with known ones. MakeTestPicture fills the pixels, and each writer
 * passes them on row by row or, for PNM, in one block. All of them rely on the same layout: rows
 * top-down, channels interleaved and no padding, so a row is width * channels bytes. A dpi of 0
 * leaves the resolution out of the file.
 */
#include "picture_writers.h"

#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
// jpeglib.h needs FILE first.
#include <jpeglib.h>

namespace nj4::test {

// Values wrap at 256: x 4, y 2, c 3 gives 160 + 34 + 180 = 374, stored as 118. A one-channel
// picture of 5x3 peaks at 194 and stays a smooth ramp, which suits lossy JPEG.
TestPicture MakeTestPicture(int width, int height, int channels) {
    TestPicture p{width, height, channels, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) p.pixels.push_back(static_cast<std::uint8_t>(x * 40 + y * 17 + c * 60));
    return p;
}

void WritePng(const std::filesystem::path& file, const TestPicture& p, int dpi) {
    std::FILE* fp = std::fopen(file.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, fp);
    // Indexed by channel count, 1 to 4; entry 0 just fills the place.
    const int types[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA};
    png_set_IHDR(png, info, p.width, p.height, 8, types[p.channels], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // PNG stores whole pixels per metre, so the value is rounded: 150 dpi is 5905.51 and becomes
    // 5906.
    if (dpi)
        png_set_pHYs(png, info, static_cast<png_uint_32>(dpi / 0.0254 + 0.5),
                     static_cast<png_uint_32>(dpi / 0.0254 + 0.5), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < p.height; ++y)
        png_write_row(png, const_cast<png_bytep>(p.pixels.data() + std::size_t(y) * p.width * p.channels));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
}

void WriteTiff(const std::filesystem::path& file, const TestPicture& p, int dpi, int bits) {
    TIFF* t = TIFFOpen(file.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, p.channels);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Four channels are written as ink separations, not as RGB with alpha.
    TIFFSetField(
        t, TIFFTAG_PHOTOMETRIC,
        p.channels >= 3 ? (p.channels == 4 ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB) : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (dpi) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, float(dpi));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, float(dpi));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    std::vector<std::uint8_t> row(std::size_t(p.width) * p.channels * (bits / 8));
    for (int y = 0; y < p.height; ++y) {
        for (std::size_t i = 0; i < std::size_t(p.width) * p.channels; ++i)
            for (int b = 0; b < bits / 8; ++b)
                row[i * (bits / 8) + b] = p.pixels[std::size_t(y) * p.width * p.channels + i];
        TIFFWriteScanline(t, row.data(), y, 0);
    }
    TIFFClose(t);
}

void WriteJpeg(const std::filesystem::path& file, const TestPicture& p) {
    std::FILE* fp = std::fopen(file.c_str(), "wb");
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler must be in place before jpeg_create_compress, which already reports
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, fp);
    c.image_width = p.width;
    c.image_height = p.height;
    c.input_components = p.channels;
    c.in_color_space = p.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so it is set before; the quality comes after, or the
    // defaults would replace it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < p.height; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(p.pixels.data() + std::size_t(y) * p.width * p.channels);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(fp);
}

// One and three channels get the short P5 or P6 header with a comment line for the reader to skip;
// other counts get a P7 header.
void WritePnm(const std::filesystem::path& file, const TestPicture& p) {
    std::ofstream out(file, std::ios::binary);
    if (p.channels == 1 || p.channels == 3)
        out << (p.channels == 1 ? "P5" : "P6") << "\n# test\n" << p.width << " " << p.height << "\n255\n";
    else
        out << "P7\nWIDTH " << p.width << "\nHEIGHT " << p.height << "\nDEPTH " << p.channels
            << "\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    out.write(reinterpret_cast<const char*>(p.pixels.data()), std::streamsize(p.pixels.size()));
}

}  // namespace nj4::test
