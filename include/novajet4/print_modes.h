// The printer's named print modes and what choosing one puts into the
// settings record. The driver's SetPrintMode and hosts that choose a mode
// themselves (the CUPS filter) share this one table.
#ifndef NOVAJET4_PRINT_MODES_H
#define NOVAJET4_PRINT_MODES_H

#include <cstdint>
#include <string_view>

namespace nj4 {

struct PrintModeSettings {
    const char* name;
    std::int32_t resolution;  // both directions, dots per inch
    std::int32_t passes;
};

inline constexpr PrintModeSettings kPrintModes[] = {
    {"DRAFT", 150, 2},
    {"NORMAL", 300, 4},
    {"HIRES", 300, 4},
};
inline constexpr const PrintModeSettings& kNormalPrintMode = kPrintModes[1];
// A mode that keeps the record's resolution and passes as they are.
inline constexpr const char* kCustomPrintMode = "CUSTOM";
// Every named mode prints with the plain dot style.
inline constexpr std::int32_t kPrintModeDotStyle = 0;

// The settings of a named mode; an unknown name gives NORMAL.
constexpr const PrintModeSettings& PrintModeNamed(std::string_view name) {
    for (const PrintModeSettings& m : kPrintModes)
        if (name == m.name) return m;
    return kNormalPrintMode;
}

}  // namespace nj4

#endif
