// Profile loading as the entry points use it.
#pragma once

#include "Drivers/plugin/driver.h"

namespace nj4 {

// LoadProfile of the record's ProfileName (gamma 0 keeps the profile's ink
// curves).
void LoadJobProfile(Driver& d, bool withLookupTable, float curveGamma);
// Plugin_Load_Profile: the profile without its lookup table, then the
// record's GMA settings applied.
void PluginLoadProfile(Driver& d);
void PluginFreeProfile(Driver& d);

}  // namespace nj4
