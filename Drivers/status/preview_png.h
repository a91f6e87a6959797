// Writes a picture as an 8-bit RGB PNG file (through a temporary name, so a
// failed write never leaves a partial file under the final name).
#pragma once

#include <filesystem>

#include "rgb_picture.h"

namespace nj4::status {

// Throws std::runtime_error naming the file when it cannot be written.
void writePng(const std::filesystem::path& file, const RgbPicture& picture);

}  // namespace nj4::status
