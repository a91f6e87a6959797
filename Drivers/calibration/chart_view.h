// Charts as pictures a person can look at: every pixel's ink amounts
// composited in the inks' colours on white (no ink curves, no black
// generation), written as an RGB PNG.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "Drivers/calibration/ink_picture.h"

namespace nj4::calibration {

// The eight channel amounts (0 none .. 255 full; K, C, M, Y, O, G, R, B) a
// pixel asks for; a code that names no inks (0x7F) asks for none.
std::array<int, 8> channelAmounts(InkPixel p);

// Red, green, blue bytes per pixel, row by row.
std::vector<std::uint8_t> viewPixels(const InkPicture& picture);
std::vector<std::uint8_t> viewPixels(const SplitInkPictures& pictures);

// Writes the view as a PNG; throws platform::FileWriteError.
void writeChartView(const std::filesystem::path& file, const InkPicture& picture);
void writeChartView(const std::filesystem::path& file, const SplitInkPictures& pictures);

}  // namespace nj4::calibration
