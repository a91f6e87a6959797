// The profile preview files ("*.PrvBmp"): uncompressed 24-bit bitmap files,
// bottom-up rows padded to four bytes.
#pragma once

#include <filesystem>
#include <optional>

#include "Drivers/status/rgb_picture.h"

namespace nj4 {

// Nothing when the file is missing or is not a 24-bit uncompressed bitmap.
std::optional<status::RgbPicture> ReadBitmapFile(const std::filesystem::path& file);
// Written whole through AtomicFile.
void WriteBitmapFile(const std::filesystem::path& file, const status::RgbPicture& picture);

}  // namespace nj4
