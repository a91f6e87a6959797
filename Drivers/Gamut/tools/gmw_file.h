// GMW files: a list of GMA windows saved as an INI text file. Section
// "GMA WINDOWS" holds the profile's file name (no folder) and the number of
// records; record i is the GMA section "GMW_<i>" (the keys of gma_settings.h).
// The window list writes and reads them, and the sample prints leave one
// beside each printed sheet so that its variants can be recalled.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Drivers/Gamut/gma_settings.h"

namespace nj4 {

inline constexpr const char* kGmwWindowsSection = "GMA WINDOWS";
inline constexpr const char* kGmwProfileName = "PROFILENAME";
inline constexpr const char* kGmwCount = "COUNT";
inline constexpr const char* kGmwRecordPrefix = "GMW_";
inline constexpr const char* kGmwExtension = "gmw";

// "GMW_0", "GMW_1", ...
std::string GmwRecordSection(int index);

struct GmwContents {
    std::string profileName;           // as the file holds it
    std::vector<GmaSettings> records;  // in list order
};

// Replaces `file` as a whole (an existing file's other sections do not
// survive): the records as "GMW_0".."GMW_<n-1>" in order, then PROFILENAME
// (the file name of `profile`) and COUNT = n. Saving does not write the
// disabled flag. Throws platform::IniError with the file and the reason.
void WriteGmwFile(const std::filesystem::path& file, const std::filesystem::path& profile,
                  const std::vector<GmaSettings>& records);

// Reads the profile name and COUNT records, each loaded over a copy of
// `start` (its description, intent, method and disabled flag are the
// defaults of missing keys). No records when COUNT is not positive. A COUNT
// beyond the sections the file has reads only that many, so a damaged count
// cannot make the reader loop. A record item that is not a number throws
// std::invalid_argument naming the key.
GmwContents ReadGmwFile(const std::filesystem::path& file, const GmaSettings& start = DefaultGmaSettings());

// True when the file was written for `profile` (file names compared without
// regard to case).
bool GmwMatchesProfile(const GmwContents& contents, const std::filesystem::path& profile);

}  // namespace nj4
