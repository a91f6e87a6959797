/*
 * Holds the fixed table of black-generation blocks, with helpers that compare blocks and apply a
 * preset while leaving the ink limit out of both.
 */
#include "Drivers/Gamut/profile/black_gen_presets.h"

namespace nj4 {

// The order must match BlackGenPresetIndex, whose values are positions in this table.
const std::array<BlackGenPreset, 5> kBlackGenPresets = {{
    {"Standard Mode", {0.4, 0.5, 0.7, 1.0, 1020, 1}},
    {"No BG ( K only)", {1.0, 0.5, 1.0, 0.0, 1020, 1}},
    {"Light BG (small CMY)", {0.6, 0.5, 0.8, 0.6, 1020, 1}},
    {"Heavy BG (more CMY)", {0.15, 0.7, 0.4, 1.0, 1020, 1}},
    {"Total BG (all CMY, no K)", {0.0, 0.5, 0.0, 1.0, 1020, 1}},
}};

bool SameBlackGeneration(const UcrSettings& a, const UcrSettings& b) {
    return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2 && a.Mode == b.Mode;
}

UcrSettings PresetKeepingMaxInk(const UcrSettings& preset, const UcrSettings& current) {
    UcrSettings u = preset;
    u.MaxInk = current.MaxInk;
    return u;
}

}  // namespace nj4
