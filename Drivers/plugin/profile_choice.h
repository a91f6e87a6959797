// Settings taken from a printer profile: ApplyProfile and the search for the
// profile closest to the current settings.
#pragma once

#include <filesystem>
#include <string>

#include "Drivers/plugin/plugin_data_record.h"

namespace nj4 {

// ProfileName := path (cut to 255); the working black-generation group takes
// the profile's four values and maximum ink (Mode kept) and is copied in;
// resolution, ink set by name and print mode by the output category.
void ApplyProfile(PluginDataRecord& d, UcrSettings& workingUcr, const std::string& path);

// The best profile of `profilesFolder` for the current settings, applied,
// and its "GAM_0" section loaded into the GMA record. Nothing changes when
// the folder holds no profile. Returns the profile applied.
std::filesystem::path FindClosestProfile(PluginDataRecord& d, UcrSettings& workingUcr,
                                         const std::filesystem::path& profilesFolder,
                                         const std::filesystem::path& hostProgramFolder);

}  // namespace nj4
