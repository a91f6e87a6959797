// Pictures read one row at a time, top to bottom: PNG, TIFF, JPEG and
// PNM/PAM with 8 bits per channel. Memory stays one row (an interlaced PNG
// is the exception: it is decoded whole).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace nj4::pictures {

// An unreadable, damaged or unsupported picture; the message names the file.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PictureInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int channels = 0;  // 1 grey, 2 grey + alpha, 3 RGB or Lab, 4 RGBA, CMYK or ink planes
    double dpiX = 0;   // 0 when the file does not say
    double dpiY = 0;
    std::string format;  // "PNG", "TIFF", "JPEG", "PNM"
};

class PictureReader {
public:
    virtual ~PictureReader() = default;
    const PictureInfo& info() const { return info_; }
    // The next row: width x channels bytes, channels in file order. Throws
    // PictureError when the file ends early or is damaged.
    virtual void readRow(std::uint8_t* out) = 0;

protected:
    PictureInfo info_;
};

// Picks the reader by the file's first bytes.
std::unique_ptr<PictureReader> OpenPicture(const std::filesystem::path& file);

std::unique_ptr<PictureReader> OpenPng(const std::filesystem::path& file);
std::unique_ptr<PictureReader> OpenTiff(const std::filesystem::path& file);
std::unique_ptr<PictureReader> OpenJpeg(const std::filesystem::path& file);
std::unique_ptr<PictureReader> OpenPnm(const std::filesystem::path& file);

}  // namespace nj4::pictures
