// The colour inspector: every stage of the separation of one RGB colour as
// text lines (the GMA editor's memo and the `novajet4 inspect` command).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Drivers/Gamut/profile/profile_state.h"

namespace nj4 {

struct InspectorResult {
    // RGB, RGB/4, JAB, JAB<-, CXYZ, XYZ, LAB, INK, INK-BG, INK-LM, the hex
    // line with the colour value and INK-RW.
    std::vector<std::string> lines;
    // The six ink amounts after black generation and the ink limit (Black,
    // Cyan, Magenta, Yellow, Orange, Green), shown as bars after INK-LM.
    std::array<int, 6> bars{};
    std::size_t barsAfterLine = 0;  // index of the INK-LM line
};

inline constexpr const char* kInspectorInkNames[6] = {"Black", "Cyan", "Magenta", "Yellow", "Orange", "Green"};

// Whether the gamut mapping runs when the working record is disabled: the
// editor's inspector always maps; a job (and `novajet4 inspect`) skips it.
enum class InspectMapping { Always, AsJob };

// Runs the colour through RGB_To_JAB, the gamut mapping, CXYZ, the ink
// table, black generation, the ink limit and the ink curves of `profile`
// with its working block.
InspectorResult InspectColor(const ColourCore& core, const ProfileState& profile, int R, int G, int B,
                             InspectMapping mapping = InspectMapping::Always);

}  // namespace nj4
