// Reading a profile's INI text where nothing may fail: a missing or unreadable
// file, section or key gives the default.
#pragma once

#include <filesystem>
#include <string>

#include "platform/ini.h"

namespace nj4 {

platform::IniFile OpenProfileIni(const std::filesystem::path& profile);

std::string ReadProfileString(const platform::IniFile& ini, const std::string& section, const std::string& key,
                              const std::string& def);
long ReadProfileInteger(const platform::IniFile& ini, const std::string& section, const std::string& key, long def);
double ReadProfileDouble(const platform::IniFile& ini, const std::string& section, const std::string& key, double def);

}  // namespace nj4
