// Combination charts: every subset of up to three primaries at full strength,
// 16 patches to a row, and the three lists they print (CMYK, CMYKOrGr,
// CMYKOrGrRdBl).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Drivers/calibration/ink_picture.h"

namespace nj4::calibration {

enum class CombinationSet { Cmyk, CmykOrGr, CmykOrGrRdBl };

struct Combination {
    std::uint8_t inks;  // the subset: bit n is ink channel n
    InkPixel pixel;     // full strength of each ink of the subset
};

// Subsets of the set's inks (bits 0-3, 0-5 or 0-7) with at most three inks,
// in increasing order of their bits: 15, 42 and 93 entries.
std::vector<Combination> combinationList(CombinationSet set);

// Ink letters of a subset, lowest channel first ("KCM"; "" for none).
std::string inkLetters(std::uint8_t inks);

inline constexpr const char* kCombinationHeader = "Test Colors";

// u * 118 + 1 by u * 160 pixels, header on top, lastIndex / 16 + 1 rows of 16
// patches; patch i shows entries[i] ((0, 0, 0, 0) beyond lastIndex), or
// entries[testColour] in every square when testColour >= 1.
InkPicture BuildCombinationChart(const std::vector<std::string>& header, std::int32_t unit, int lastIndex,
                                 const std::vector<InkPixel>& entries, int testColour);

}  // namespace nj4::calibration
