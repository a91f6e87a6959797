// The job's preview picture as an 8-bit RGB PNG file, through the platform's
// PNG writer (so a failed write leaves neither a partial file nor a
// temporary behind).
#pragma once

#include <filesystem>

#include "Drivers/status/rgb_picture.h"

namespace nj4::status {

// Throws platform::FileWriteError (a std::runtime_error) naming the file
// when it cannot be written, or when the picture is empty.
void writePng(const std::filesystem::path& file, const RgbPicture& picture);

}  // namespace nj4::status
