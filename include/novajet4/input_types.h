// The kinds of picture a job's rows hold: the inputType of
// Plugin_PreparePrintJob and Plugin_Rip_BMP, kept in PluginSettings.InputType.
// The driver reads every other value as RGB.
#ifndef NOVAJET4_INPUT_TYPES_H
#define NOVAJET4_INPUT_TYPES_H

#include <cstdint>

namespace nj4 {

inline constexpr std::int32_t kInputRgb = 1;        // three colour planes
inline constexpr std::int32_t kInputLab = 2;        // L*, a*, b* planes
inline constexpr std::int32_t kInputDirectInk = 5;  // one plane per ink: ink amounts, no colour conversion

}  // namespace nj4

#endif
