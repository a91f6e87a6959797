// Whether the chosen printer profile suits the settings: the status message,
// the problem flag and the three status lines of the settings dialog.
#pragma once

#include <filesystem>
#include <string>

#include "Drivers/plugin/plugin_data_record.h"

namespace nj4 {

struct ProfileCheck {
    bool problem = false;
    std::string message;         // "Custom Profile", "Generic Profile" or the last failing test's text
    std::string profileLine;     // "Profile NORMAL (300 x 300 dpi.)"
    std::string currentLine;     // "Current 300 x 300 dpi."
    std::string inksetLine;      // "Inkset P: 0  C: 0"
    std::string outputCategory;  // the profile's Output_Catagory ("DRAFT", "NORMAL", "HIRES", ...)
};

// A resolution within this many dpi of the record's passes.
inline constexpr int kResolutionTolerance = 10;

// Reads the profile's info record (a bare name is looked up in the host
// program's "Profiles" folder) and runs the resolution, ink set and category
// tests in this order; each failing one replaces the message.
ProfileCheck CheckProfile(const PluginDataRecord& d, const std::filesystem::path& hostProgramFolder);

}  // namespace nj4
