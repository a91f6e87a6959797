// One grid point of the separation tables: a colour through the ink
// conversion into the eight channel bytes (0 full ink, 255 none).
#pragma once

#include <array>
#include <cstdint>

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/profile/ink_processing.h"
#include "Drivers/separation/separation_state.h"

namespace nj4 {

using GridInks = std::array<std::uint8_t, kSeparationChannels>;

// ColorToInks of (c1, c2, c3) as RGB or Lab, then black generation, the ink
// limit, the inversion and the ink curves; channels 6 and 7 stay 255.
GridInks ProfileGridPoint(const ColourCore& core, const InkConverter& inks, double c1, double c2, double c3,
                          bool labInput);
// SeparateDirectInks of the three amounts and the code.
GridInks DirectGridPoint(const InkConverter& inks, int c1, int c2, int c3, int code);
// Tables 0..3 always, 4 and 5 with six channels or more, 6 and 7 with eight.
void StoreGridPoint(SeparationState& s, int inkCount, std::size_t index, const GridInks& inks);

}  // namespace nj4
