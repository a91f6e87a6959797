/*
 * Opens a profile's INI once and lays out its description, ink, media and resolution as lines of
 * label, tab and value.
 */
#include "Drivers/Gamut/profile/profile_info_lines.h"
#include "Drivers/Gamut/profile_keys.h"

#include "Drivers/Gamut/profile/profile_ini.h"

namespace nj4 {

// A line starting with a tab continues the label above it. The name comes from the path and other
// values have fallbacks, so an unreadable profile still yields all twelve lines.
std::vector<std::string> ProfileInfoLines(const std::filesystem::path& profile) {
    using namespace profile_keys;
    const platform::IniFile ini = OpenProfileIni(profile);
    const auto info = [&](const char* key, const char* def) { return ReadProfileString(ini, kInfoSection, key, def); };
    return {
        "Desc\t" + info(kDescription, "Generic"),
        "",
        "Name\t" + profile.filename().string(),
        "Ink\t" + info(kInkSet, "CMYK ???"),
        "\t" + info(kInkType, "Unknown"),
        "\t" + info(kInkCode, "?"),
        "\t" + info(kInkName, "?"),
        "Media\t" + info(kMediaType, "Unknown"),
        "\t" + info(kMediaDescription, "?"),
        "\t" + info(kMediaName, "?"),
        "DPI\t" + info(kResolutionName, "Normal"),
        "\t" + info(kDpi, "?"),
    };
}

}  // namespace nj4
