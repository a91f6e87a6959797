// The screen angles the settings dialog's "Default (45,15,75,90)" sets, in
// degrees for ink channels 0 to 7. Hosts without the dialog start from them,
// so that screened dither methods put every ink on its own screen (a record
// that was never saved holds 0 for every ink: one screen for all, dots on
// dots, and the colour shifts).
#ifndef NOVAJET4_SCREEN_ANGLES_H
#define NOVAJET4_SCREEN_ANGLES_H

#include <array>

namespace nj4 {

inline constexpr std::array<double, 8> kDefaultScreenAngles = {45, 15, 75, 90, 15, 45, 55, 75};

}  // namespace nj4

#endif
