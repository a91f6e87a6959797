#include "Drivers/Gamut/profile/profile_info_lines.h"

#include "Drivers/Gamut/profile/profile_ini.h"

namespace nj4 {

std::vector<std::string> ProfileInfoLines(const std::filesystem::path& profile)
{
    const platform::IniFile ini = OpenProfileIni(profile);
    const auto info = [&](const char* key, const char* def) {
        return ReadProfileString(ini, "Profile Info", key, def);
    };
    return {
        "Desc\t" + info("Profile_Desc", "Generic"),
        "",
        "Name\t" + profile.filename().string(),
        "Ink\t" + info("Ink_Set", "CMYK ???"),
        "\t" + info("Ink_Type", "Unknown"),
        "\t" + info("Ink_Code", "?"),
        "\t" + info("Ink_Name", "?"),
        "Media\t" + info("Media_Type", "Unknown"),
        "\t" + info("Media_Desc", "?"),
        "\t" + info("Media_Name", "?"),
        "DPI\t" + info("Res", "Normal"),
        "\t" + info("DPI", "?"),
    };
}

}  // namespace nj4
