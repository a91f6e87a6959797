// A small printer profile written by the tests: INI text with ink curves,
// black-generation curves, a gamut boundary and an ink table file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "Drivers/Gamut/profile/ink_curves.h"

namespace nj4::test {

// Six ink amounts of the ink table entry (i, j, k).
using InkTableFill = std::function<std::array<std::uint8_t, 6>(int i, int j, int k)>;

struct TestProfile {
    std::array<Curve, 8> inkCurves;       // written to "Curves"
    std::array<Curve, 8> blackGenCurves;  // written to "Black Generation"
    InkTableFill inks;                    // null: no ink table file
    std::string tableName = "test.LUT";   // "CIECAM97LUT"; empty: the key is left out
    bool withGamut = true;                // a GBD section (a sphere of radius 40)
    std::string extra;                    // more INI text appended as it stands

    TestProfile();
};

// Writes `name` (and its ink table next to it); returns the profile path.
std::filesystem::path WriteTestProfile(const std::filesystem::path& folder, const std::string& name,
                                       const TestProfile& profile);
// The ink table file alone: header 567 and 65^3 entries of 8 bytes.
void WriteInkTable(const std::filesystem::path& file, const InkTableFill& fill);

std::string CurveList(const Curve& c);

}  // namespace nj4::test
