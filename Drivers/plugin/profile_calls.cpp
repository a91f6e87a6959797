/*
 * Hands the driver's profile state, colour core and record to the profile loader; the record's GMA
 * settings are applied only once the profile is in.
 */
#include "Drivers/plugin/profile_calls.h"

#include "platform/system.h"

namespace nj4 {

void LoadJobProfile(Driver& d, bool withLookupTable, float curveGamma) {
    LoadProfile(d.Profile, *d.Colour, d.Data.ProfileName.str(), withLookupTable, curveGamma,
                platform::hostProgramFolder());
}

void PluginLoadProfile(Driver& d) {
    LoadJobProfile(d, false, 0.0f);
    ApplyGmaSettings(*d.Colour, d.Data.Gma);
}

void PluginFreeProfile(Driver& d) { UnloadProfile(d.Profile, *d.Colour); }

}  // namespace nj4
