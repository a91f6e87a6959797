// Saved patch files ("*.INK"): an ink picture stored as an uncompressed
// 32-bit bitmap file (BMP), each pixel's four bytes a0, a1, a2, code in the
// file's blue, green, red and fourth byte.
#pragma once

#include <filesystem>
#include <string>

#include "Drivers/calibration/ink_picture.h"

namespace nj4::calibration {

inline constexpr const char* kSavedPatchExtension = ".INK";

std::string inkBitmapFileBytes(const InkPicture& picture);
void writeInkBitmapFile(const std::filesystem::path& file, const InkPicture& picture);
// Throws std::runtime_error naming the file and what is wrong with it.
InkPicture readInkBitmapFile(const std::filesystem::path& file);

}  // namespace nj4::calibration
