// The bodies of the settings entry points: Initialize_Plugin, the data
// types, Choose_Plugin_Data and the host window hand-over.
#pragma once

#include <cstdint>
#include <string>

#include "Drivers/plugin/driver.h"

namespace nj4 {

// Section and key of the one diagnostic line Initialize_Plugin writes.
inline constexpr const char* kLogFile = "OSTRANDRIPLOG.INI";
inline constexpr const char* kLogSection = "ADDRESS";
inline constexpr const char* kLogKey = "@GMA_LOAD_PROFILE";

// Selectors of Choose_Plugin_Data.
enum Choice : std::int32_t {
    kChooseSettings = 1,
    kChooseGmaPreview = 11,
    kChooseBlackGeneration = 12,
    kChooseSettingsToo = 22,
    kChooseProfileManager = 24,
    kChooseProfileGma = 25,
};

// The diagnostic line, then the record from the registry, or the defaults
// (saved) when no complete copy is stored.
void InitializePlugin(Driver& d);

// 1 done, 0 when the text does not convert (the setting keeps its value).
std::uint8_t SetDatatype(Driver& d, std::int32_t selector, const std::string& text);
// The setting as text ("" for selectors without one).
std::string GetDatatype(const Driver& d, std::int32_t selector);
std::uint8_t ChooseData(Driver& d, std::int32_t selector);

// Number formats of the data types: general format with 15 significant
// digits and a full stop.
std::string FormatSingle(float value);
// Whole-text conversions; nothing else is accepted.
bool ParseInt32(const std::string& text, std::int32_t& value);
bool ParseReal(const std::string& text, double& value);

}  // namespace nj4
