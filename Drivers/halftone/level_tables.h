// Level tables: how an 8-bit channel value is quantised into drop levels, in
// the error-diffusion form and in the screen form.
#pragma once

#include "Drivers/halftone/halftone_state.h"

namespace nj4 {

void BuildDiffusionLevels(std::int32_t n, LevelTablePair& pair);
void BuildScreenLevels(std::int32_t n, LevelTablePair& pair);
// PrimaryTables with n levels and SplitTables with m levels.
void BuildLevelTables(HalftoneState& s, bool screenForm, std::int32_t n, std::int32_t m);

}  // namespace nj4
