/*
 * Passes a settings record to the shared GMA section reader and writer under one fixed section
 * name.
 */
#include "Drivers/Gamut/profile/settings_gma.h"

namespace nj4 {

void LoadSettingsGma(const std::filesystem::path& profile, GmaSettings& settings) {
    LoadGmaSection(settings, kSettingsGmaSection, profile);
}

void SaveSettingsGma(const std::filesystem::path& profile, const GmaSettings& settings) {
    SaveGmaSection(settings, kSettingsGmaSection, profile);
}

}  // namespace nj4
