// The source gamut: the surface of the default display's RGB cube in JAB.
#pragma once

#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/gamut_boundary.h"

namespace nj4 {

// Rebuilds the viewing conditions, then samples the six cube faces at
// 65 x 65 points each into gamut.source (reset with radius 5), sets its black
// J to that of RGB (0, 0, 0) and fills the gaps (columns, then bands).
void BuildSourceGamut(ColorState& colour, GamutState& gamut);

}  // namespace nj4
