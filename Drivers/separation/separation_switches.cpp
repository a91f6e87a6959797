/*
 * Turns a comma-separated text into switch values. The text is cut at the commas, each item is
 * trimmed and compared with the fixed names, and what is left is tried as a debug print mode. An
 * item that fits nothing goes to the unknown list, so a misspelt switch never stops the parse.
 */
#include "Drivers/separation/separation_switches.h"

#include <charconv>
#include <cstdlib>

namespace nj4 {

namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool parseDebugMode(const std::string& item, int& mode) {
    constexpr std::string_view prefix = "debug-print-mode=";
    if (item.compare(0, prefix.size(), prefix) != 0) return false;
    const char* begin = item.data() + prefix.size();
    const char* end = item.data() + item.size();
    int value = 0;
    const auto r = std::from_chars(begin, end, value);
    // from_chars stops at the first character it cannot use, so 12x leaves r.ptr before end and is
    // refused. The mode is written only after this check, so a refused item keeps the earlier
    // value.
    if (begin == end || r.ec != std::errc() || r.ptr != end) return false;
    mode = value;
    return true;
}

}  // namespace

ParsedSwitches parseSwitches(const char* text) {
    ParsedSwitches parsed;
    if (!text) return parsed;
    const std::string all(text);
    std::string::size_type start = 0;
    while (start <= all.size()) {
        auto comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        const std::string item = trimmed(all.substr(start, comma - start));
        start = comma + 1;
        SeparationSwitches& s = parsed.switches;
        if (item.empty()) continue;
        if (item == "default-profile")
            s.UseDefaultSeparation = true;
        else if (item == "disable-gma")
            s.ForceGmaOff = true;
        else if (item == "disable-cached-lut")
            s.NoTableCache = true;
        else if (!parseDebugMode(item, s.DebugPrintMode))
            parsed.unknown.push_back(item);
    }
    return parsed;
}

ParsedSwitches switchesFromEnvironment() { return parseSwitches(std::getenv(kSwitchesVariable)); }

}  // namespace nj4
