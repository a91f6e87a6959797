// A CGATS description of a patch chart's patches: for every patch its
// number (SAMPLE_ID), its place (SAMPLE_LOC: row letter and column number,
// "A1" top left) and the ink amounts it prints, in percent. Measurements of
// the printed chart are matched to it by SAMPLE_ID or SAMPLE_LOC.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Drivers/calibration/patch_chart.h"

namespace nj4::calibration {

// The ink channels (0 K .. 7 B) that take a0, a1 and a2 for an ink code;
// -1 where the code gives the amount to no ink. Code 0 is cyan, magenta,
// yellow (black is generated from them when printing).
std::vector<int> inksOfCode(std::uint8_t code);

// "A1" for row 0, column 0; rows past Z continue "AA", "AB", ...
std::string sampleLocation(int row, int column);

// The description of every patch the chart draws (empty squares left out).
std::string patchDescription(const std::vector<PatchPlace>& places, std::uint8_t code, PatchLayout layout);

}  // namespace nj4::calibration
