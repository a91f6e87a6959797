/*
 * Resets the curve points and mode of the caller's block in place.
 */
#include "Drivers/Gamut/profile/ucr_settings.h"

namespace nj4 {

void ResetUcrSettings(UcrSettings& ucr) {
    ucr.X1 = 0.0;
    ucr.Y1 = 0.0;
    ucr.X2 = 1.0;
    ucr.Y2 = 1.0;
    ucr.Mode = 1;
}

}  // namespace nj4
