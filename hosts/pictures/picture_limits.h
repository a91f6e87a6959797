// The sizes a picture's header may claim: no side beyond the longest page
// the printer prints, and no more pixel bytes than the file's data can give
// at the format's best compression. Checked before anything is allocated.
#pragma once

#include <cstdint>
#include <filesystem>

#include "picture_reader.h"

namespace nj4::pictures {

// Pixel bytes one byte of file data can give at most: raw samples give one;
// deflate gives at most 1032, and a 1-bit palette expands each pixel bit to
// three bytes (24 times) on top of that.
inline constexpr double kRawBytesPerFileByte = 1.0;
inline constexpr double kPngBytesPerFileByte = 1032.0 * 24.0;
// Formats whose compression has no useful bound (TIFF's fax codes, JPEG)
// are checked for their sides only.
inline constexpr double kUnboundedBytesPerFileByte = 0.0;

// Throws PictureError naming the file when info's sides are not 1 to the
// printer's longest page, or when the first `rows` rows (width x channels
// bytes each) exceed dataBytes x bytesPerFileByte (unless that ratio is
// unbounded). A reader passes the rows it holds at once: one for a reader
// that goes row by row, all of them for one that decodes the whole picture
// or whose format's bound holds for the whole picture.
void CheckPictureSize(const std::filesystem::path& file, const PictureInfo& info, std::int64_t rows,
                      std::uintmax_t dataBytes, double bytesPerFileByte);

}  // namespace nj4::pictures
