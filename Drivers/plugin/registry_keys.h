// Where the driver keeps its state in the per-user settings store
// (platform/registry.h): the key and value names, defined once.
//
//   kRegistryKey       the settings record (value kRecordValueName, 2248
//                      bytes) and the ten system paths (novajet4/system_paths.h)
//   kPresetKey         named presets: one settings record per value
#pragma once

namespace nj4 {

inline constexpr const char* kRegistryKey = "\\software\\OstrandRip";
inline constexpr const char* kRecordValueName = "Novajet_4";
inline constexpr const char* kPresetKey = "\\software\\OstrandRip\\Novajet_4";
// The page the profile manager's "Web Update" opens (a string value under
// kRegistryKey); while none is stored it opens the manual's profile chapter.
inline constexpr const char* kProfilePageValueName = "ProfileWebPage";

}  // namespace nj4
