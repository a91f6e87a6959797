/*
 * Stores a list of mapping records in one INI file and reads it back. Writer and reader build
 * section names through the same function, so record order survives the round trip.
 */
#include "Drivers/Gamut/tools/gmw_file.h"

#include <algorithm>
#include <cctype>

#include "platform/ini.h"

namespace nj4 {

namespace {

std::string lowered(std::string s) {
    // tolower is defined only for values of unsigned char, so the parameter type keeps bytes above
    // 127 valid.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

std::string GmwRecordSection(int index) { return kGmwRecordPrefix + std::to_string(index); }

void WriteGmwFile(const std::filesystem::path& file, const std::filesystem::path& profile,
                  const std::vector<GmaSettings>& records) {
    platform::IniFile ini;
    for (std::size_t i = 0; i < records.size(); ++i) SaveGmaSection(records[i], GmwRecordSection(int(i)), ini);
    ini.writeString(kGmwWindowsSection, kGmwProfileName, profile.filename().string());
    ini.writeInteger(kGmwWindowsSection, kGmwCount, long(records.size()));
    ini.saveAs(file);
}

GmwContents ReadGmwFile(const std::filesystem::path& file, const GmaSettings& start) {
    const platform::IniFile ini(file);
    GmwContents contents;
    contents.profileName = ini.readString(kGmwWindowsSection, kGmwProfileName, "");
    // With COUNT = 5000 in a file of 4 sections the loop runs 4 times; a negative count runs it
    // not at all.
    const long count = std::min<long>(ini.readInteger(kGmwWindowsSection, kGmwCount, 0), long(ini.sections().size()));
    for (long i = 0; i < count; ++i) {
        // A fresh copy per record keeps one record's keys from becoming the next one's defaults.
        GmaSettings g = start;
        LoadGmaSection(g, GmwRecordSection(int(i)), ini);
        contents.records.push_back(g);
    }
    return contents;
}

bool GmwMatchesProfile(const GmwContents& contents, const std::filesystem::path& profile) {
    return lowered(contents.profileName) == lowered(profile.filename().string());
}

}  // namespace nj4
