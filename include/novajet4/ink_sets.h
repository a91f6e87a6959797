// The printer's ink sets by name, index = PluginSettings.InkSet, and the
// number of ink channels a job has. The driver, the CUPS filter, the
// profile builder and the commands share this one table.
#ifndef NOVAJET4_INK_SETS_H
#define NOVAJET4_INK_SETS_H

#include <array>
#include <cstdint>
#include <string_view>

namespace nj4 {

// Channels of a job's rows, separation tables and screens: the most inks an
// ink set has.
inline constexpr int kInkChannels = 8;

// "?" marks an index that no ink set uses; it is never a name.
inline constexpr std::array<const char*, 11> kInkSetNames = {
    "CMYK", "CMYK_OrGr", "CMYK_LCLM", "CMYK_OrGr_LCLM", "CMYK_LCLM_MCMM", "CMYK_OrGrRB", "?", "?", "?", "?", "MONO"};
inline constexpr int kInkSetNameCount = int(kInkSetNames.size());
inline constexpr const char* kUnusedInkSetName = "?";

// The name of an ink set; "" outside the table.
constexpr const char* InkSetName(std::int32_t inkSet) {
    return inkSet >= 0 && inkSet < kInkSetNameCount ? kInkSetNames[std::size_t(inkSet)] : "";
}

// The index of an ink set name; -1 when `name` names none ("?" never does).
constexpr std::int32_t FindInkSet(std::string_view name) {
    if (name == kUnusedInkSetName) return -1;
    for (int i = 0; i < kInkSetNameCount; ++i)
        if (name == kInkSetNames[std::size_t(i)]) return i;
    return -1;
}

}  // namespace nj4

#endif
