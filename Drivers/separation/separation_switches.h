// The process-wide switches of the settings menu ("Default Profile", "Disable
// GMA", "Disable Cached LUT") and DebugPrintMode. Off at load; hosts without
// the settings dialog set them through OSTRANDRIP_SWITCHES, a comma-separated
// list of default-profile, disable-gma, disable-cached-lut, debug-print-mode=N.
#pragma once

#include <string>
#include <vector>

namespace nj4 {

struct SeparationSwitches {
    bool UseDefaultSeparation = false;
    bool ForceGmaOff = false;
    bool NoTableCache = false;
    int DebugPrintMode = 0;
};

inline constexpr const char* kSwitchesVariable = "OSTRANDRIP_SWITCHES";

struct ParsedSwitches {
    SeparationSwitches switches;
    std::vector<std::string> unknown;  // items that were not understood (ignored)
};

// Null or empty gives all off. Blanks around items are ignored.
ParsedSwitches parseSwitches(const char* text);

// parseSwitches of the environment variable.
ParsedSwitches switchesFromEnvironment();

}  // namespace nj4
