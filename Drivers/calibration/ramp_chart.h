// Ramp charts: bands of 32 patches from full ink to almost none, in black,
// cyan, magenta, yellow, O and G (the test pages and the tone-reproduction
// sheet), and the single black ramp.
#pragma once

#include <string>
#include <vector>

#include "Drivers/calibration/ink_picture.h"

namespace nj4::calibration {

// Patches per strip; a band is two strips.
inline constexpr int kRampStripPatches = 16;

// The no-ink value of ramp patch j (0..31): round(j * 255 / 32).
std::int32_t rampValue(int j);

// u * 118 + 1 by u * 160 pixels, header text on top, then `bands` bands
// (band 0 black, 1 cyan, 2 magenta, 3 yellow, 4 O, 5 G; more are blank)
// until fewer than 3s rows remain.
InkPicture BuildRampChart(const std::vector<std::string>& header, std::int32_t unit, int bands);

// u * 118 + 1 by u * 19 pixels: one black band from row 0, no header.
InkPicture BuildSingleRamp(std::int32_t unit);

}  // namespace nj4::calibration
