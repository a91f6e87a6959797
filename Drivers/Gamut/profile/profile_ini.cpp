/*
 * Wraps the INI reader so that a standard exception becomes a fallback value: an empty IniFile on
 * opening, the caller's default on reading. Callers therefore cannot tell an unreadable profile
 * from one that lacks the key.
 */
#include "Drivers/Gamut/profile/profile_ini.h"

namespace nj4 {

platform::IniFile OpenProfileIni(const std::filesystem::path& profile) {
    try {
        return platform::IniFile(profile);
    } catch (const std::exception&) {
        // Returning a default-constructed object lets callers carry on with their reads without a
        // separate error path.
        return {};
    }
}

std::string ReadProfileString(const platform::IniFile& ini, const std::string& section, const std::string& key,
                              const std::string& def) {
    try {
        return ini.readString(section, key, def);
    } catch (const std::exception&) {
        return def;
    }
}

long ReadProfileInteger(const platform::IniFile& ini, const std::string& section, const std::string& key, long def) {
    try {
        return ini.readInteger(section, key, def);
    } catch (const std::exception&) {
        return def;
    }
}

double ReadProfileDouble(const platform::IniFile& ini, const std::string& section, const std::string& key, double def) {
    try {
        return ini.readDouble(section, key, def);
    } catch (const std::exception&) {
        return def;
    }
}

}  // namespace nj4
