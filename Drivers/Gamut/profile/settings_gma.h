// The default GMA of a profile as the settings record keeps it: section
// "GAM_0" of the profile file.
#pragma once

#include <filesystem>

#include "Drivers/Gamut/gma_settings.h"

namespace nj4 {

inline constexpr const char* kSettingsGmaSection = "GAM_0";

void LoadSettingsGma(const std::filesystem::path& profile, GmaSettings& settings);
void SaveSettingsGma(const std::filesystem::path& profile, const GmaSettings& settings);

}  // namespace nj4
