// The settings record's operations: defaults, the registry copy, the host
// blob, print modes, ink sets by name and presets.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Drivers/plugin/plugin_data_record.h"
#include "Drivers/plugin/registry_keys.h"
#include "novajet4/ink_sets.h"

namespace nj4 {
struct ColourCore;
namespace platform {
class RegistryStore;
}

// The ink set of a name (the table is novajet4/ink_sets.h): the first exact
// match, "?" included, 0 when none.
std::int32_t InkSetIndex(const std::string& name);

// Roll widths in millimetres by RollWidthIndex 0..5.
inline constexpr float kRollWidthsMm[6] = {588, 892, 1045, 1248, 1350, 1502};

// Printer fields only: size, identifier, media, resolution, ink set, dot
// style, passes, queue, output file, custom sheet.
void ResetPrinterSettings(PluginDataRecord& d);
// The whole record: no profile, the black generation reset in the working
// group (MaxInk kept) and copied in, the GMA preset of intent 0, error
// diffusion with noise 5, then the printer fields. Unidirectional and
// ScreenAngles keep their values.
void ResetSettings(PluginDataRecord& d, UcrSettings& workingUcr, ColourCore& colour);

// True only when exactly 2248 binary bytes were read. A shorter value
// overwrites only the leading bytes; a longer one is not read.
bool LoadSettings(PluginDataRecord& d, const platform::RegistryStore& store);
void SaveSettings(const PluginDataRecord& d, platform::RegistryStore& store);

// Set_Plugin_Data: more than 2248 bytes is ignored; the leading bytes are
// replaced; a record whose identifier is then not "Novajet_4" is put back.
void SetPluginData(PluginDataRecord& d, const void* data, std::int32_t size);

// "DRAFT", "NORMAL", "HIRES", "CUSTOM" (case-sensitive; others act as NORMAL).
void SetPrintMode(PluginDataRecord& d, const std::string& name);
void SetInkSetByName(PluginDataRecord& d, const std::string& name);

// Presets: one 2248-byte binary value per name under the preset key.
void StorePreset(const PluginDataRecord& d, const std::string& name, platform::RegistryStore& store);
// Keeps the record when the value is missing or not exactly 2248 bytes.
bool LoadPreset(PluginDataRecord& d, const std::string& name, const platform::RegistryStore& store);
bool DeletePreset(const std::string& name, platform::RegistryStore& store);
std::vector<std::string> PresetNames(const platform::RegistryStore& store);

}  // namespace nj4
