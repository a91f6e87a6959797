// The direct-ink data type: three plane values and a code per pixel become
// the eight channel bytes (0 full ink, 255 none).
#pragma once

#include "Drivers/Gamut/profile/ink_processing.h"

namespace nj4 {

// p1..p3 are the plane values, p4 the code on entry (bit 7 ignored). On return
// p4 is Black, p1..p3 Cyan, Magenta, Yellow and o5..o8 channels 4..7, all
// after the ink curves. Code 0: p1..p3 are cyan, magenta, yellow amounts with
// black generation and the ink limit; code 1: black only, amount p1; other
// codes route p1..p3 to the inks the code names (AssignSpotInks). Throws
// SpotColorError for code 0x7F.
void SeparateDirectInks(const InkConverter& inks, int& p1, int& p2, int& p3, int& p4, int& o5, int& o6, int& o7,
                        int& o8);

}  // namespace nj4
