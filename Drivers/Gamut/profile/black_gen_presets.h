// The built-in black-generation presets, the block the working copy starts
// from, and the comparison that tells which preset a block is.
#pragma once

#include <array>

#include "Drivers/Gamut/profile/ucr_settings.h"

namespace nj4 {

struct BlackGenPreset {
    const char* name;  // as the black-generation editor's preset combo lists it
    UcrSettings ucr;
};

enum BlackGenPresetIndex : int {
    kPresetStandard = 0,
    kPresetNoBlackGen = 1,
    kPresetLight = 2,
    kPresetHeavy = 3,
    kPresetTotal = 4,
};

// In the editor's combo order (after "Current Settings"); MaxInk 1020 and
// Mode 1 in each.
extern const std::array<BlackGenPreset, 5> kBlackGenPresets;

// The working block when the driver loads: X1 0, Y1 0.5, X2 1, Y2 1,
// MaxInk 1020, Mode 1.
inline constexpr UcrSettings kInitialWorkingUcr{0.0, 0.5, 1.0, 1.0, 1020, 1};

// Equal X1, Y1, X2, Y2 and Mode; MaxInk is not compared.
bool SameBlackGeneration(const UcrSettings& a, const UcrSettings& b);

// The preset with the ink limit of `current`.
UcrSettings PresetKeepingMaxInk(const UcrSettings& preset, const UcrSettings& current);

}  // namespace nj4
