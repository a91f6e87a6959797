// The black-generation block of the settings record (NJ4_UcrSettings of
// novajet4/plugin.h) as the colour engine's UcrSettings: the same six fields.
#pragma once

#include "Drivers/Gamut/profile/ucr_settings.h"
#include "novajet4/plugin.h"

namespace nj4 {

inline UcrSettings ucrOfRecord(const NJ4_UcrSettings& r) {
    UcrSettings u;
    u.X1 = r.X1;
    u.Y1 = r.Y1;
    u.X2 = r.X2;
    u.Y2 = r.Y2;
    u.MaxInk = r.MaxInk;
    u.Mode = r.Mode;
    return u;
}

}  // namespace nj4
