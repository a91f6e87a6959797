// The default GMA of a profile as the settings record keeps it: section
// "GAM_0" of the profile file.
#pragma once

#include <filesystem>
#include "Drivers/Gamut/profile_keys.h"

#include "Drivers/Gamut/gma_settings.h"

namespace nj4 {

inline constexpr const char* kSettingsGmaSection = profile_keys::kSettingsGmaSection;

void LoadSettingsGma(const std::filesystem::path& profile, GmaSettings& settings);
void SaveSettingsGma(const std::filesystem::path& profile, const GmaSettings& settings);

}  // namespace nj4
