/*
 * Sets, stores and restores the settings record as one block of bytes. The same image goes under
 * the record's own registry value and under one value per preset, while blocks from the host come
 * in through SetPluginData. The resets and the setters by name change the record in memory only,
 * so a caller that wants the change kept must save it afterwards.
 */
#include "Drivers/plugin/settings_record.h"

#include "novajet4/print_modes.h"

#include <cstring>

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/halftone/halftone_state.h"
#include "platform/registry.h"

namespace nj4 {

namespace {

constexpr std::int32_t kDefaultRollWidthIndex = 2;
constexpr std::int32_t kDefaultResolution = 300;
constexpr std::int32_t kDefaultPasses = 4;
constexpr float kDefaultCustomWidth = 902.4f;

std::vector<std::uint8_t> RecordBytes(const PluginDataRecord& d) {
    const auto b = ToBytes(d);
    return {b.begin(), b.end()};
}

}  // namespace

// An unknown name gives index 0, the same ink set that ResetPrinterSettings selects.
std::int32_t InkSetIndex(const std::string& name) {
    for (int i = 0; i < kInkSetNameCount; ++i)
        if (name == kInkSetNames[i]) return i;
    return 0;
}

// Unidirectional and ScreenAngles are assigned neither here nor in ResetSettings, so they keep
// their values through a reset.
void ResetPrinterSettings(PluginDataRecord& d) {
    d.RecordSize = kPluginDataSize;
    d.DriverId.set(kDriverId);
    d.ReservedFlag = 0;
    d.RollWidthIndex = kDefaultRollWidthIndex;
    d.RollMedia = 1;
    d.XResolution = kDefaultResolution;
    d.YResolution = kDefaultResolution;
    d.InkSet = 0;
    d.DotStyle = 0;
    d.Passes = kDefaultPasses;
    d.PrinterIndex = -1;
    d.OutputFile.set("");
    d.CustomWidth = kDefaultCustomWidth;
    d.CustomLength = 0;
}

void ResetSettings(PluginDataRecord& d, UcrSettings& workingUcr, ColourCore& colour) {
    d.ProfileName.set("");
    ResetUcrSettings(workingUcr);
    d.Ucr = workingUcr;
    LoadGmaForIntent(colour, d.Gma, 0);
    d.DitherMethod = 0;
    d.Noise = kDefaultNoiseAmplitude;
    ResetPrinterSettings(d);
}

bool LoadSettings(PluginDataRecord& d, const platform::RegistryStore& store) {
    const auto value = store.readBinary(kRegistryKey, kRecordValueName);
    // An oversized value leaves the record alone. A shorter one is still copied over its front but
    // reported as false, and InitializePlugin then resets the record.
    if (!value || value->size() > sizeof d) return false;
    FromBytes(d, *value);
    return value->size() == sizeof d;
}

void SaveSettings(const PluginDataRecord& d, platform::RegistryStore& store) {
    store.writeBinary(kRegistryKey, kRecordValueName, RecordBytes(d));
}

void SetPluginData(PluginDataRecord& d, const void* data, std::int32_t size) {
    if (size > kPluginDataSize) return;
    // The identifier is checked after the copy, so the old record is kept to undo it. A block that
    // ends before DriverId is judged by the name already in the record.
    const PluginDataRecord kept = d;
    if (size > 0 && data) std::memcpy(&d, data, static_cast<std::size_t>(size));
    if (!HasDriverId(d)) d = kept;
}

void SetPrintMode(PluginDataRecord& d, const std::string& name) {
    // The custom mode brings no values of its own, so resolution, passes and dot style stay as
    // they are.
    if (name == kCustomPrintMode) return;
    const PrintModeSettings& m = PrintModeNamed(name);
    d.XResolution = m.resolution;
    d.YResolution = m.resolution;
    d.Passes = m.passes;
    d.DotStyle = kPrintModeDotStyle;
}

void SetInkSetByName(PluginDataRecord& d, const std::string& name) { d.InkSet = InkSetIndex(name); }

void StorePreset(const PluginDataRecord& d, const std::string& name, platform::RegistryStore& store) {
    if (name.empty()) return;
    store.writeBinary(kPresetKey, name, RecordBytes(d));
}

bool LoadPreset(PluginDataRecord& d, const std::string& name, const platform::RegistryStore& store) {
    const auto value = store.readBinary(kPresetKey, name);
    // Unlike LoadSettings, only a full-size preset is copied, so a refused one leaves the record
    // unchanged.
    if (!value || value->size() != sizeof d) return false;
    FromBytes(d, *value);
    return true;
}

bool DeletePreset(const std::string& name, platform::RegistryStore& store) {
    return store.deleteValue(kPresetKey, name);
}

std::vector<std::string> PresetNames(const platform::RegistryStore& store) { return store.valueNames(kPresetKey); }

}  // namespace nj4
