// The driver's view of the 2248-byte settings record: the same bytes as the
// public PluginData, with the colour groups as the colour code's own types.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "Drivers/Gamut/gma_settings.h"
#include "Drivers/Gamut/profile/ucr_settings.h"
#include "novajet4/plugin.h"

namespace nj4 {

inline constexpr std::int32_t kPluginDataSize = NJ4_PLUGIN_DATA_SIZE;
inline constexpr const char* kDriverId = NJ4_DRIVER_ID;

// Works as a memory image: ToBytes, FromBytes and SetPluginData copy it byte for byte, so the
// order, type and alignment of the fields are part of the format, and a new field must not shift
// the others. The initialisers fill in the size but no driver name, which ResetPrinterSettings or
// a loaded block supplies.
struct PluginDataRecord {
    std::int32_t RecordSize = kPluginDataSize;
    CountedString<20> DriverId;
    std::uint8_t Unidirectional = 0;
    // Named filler keeps these bytes at a defined zero when a new record is copied out, where
    // unnamed padding could hold any value.
    std::uint8_t Reserved26[2] = {};
    std::int32_t RollWidthIndex = 0;
    std::uint8_t RollMedia = 0;
    std::uint8_t ReservedFlag = 0;
    CountedString<255> ProfileName;
    std::uint8_t Reserved290[6] = {};
    // Copy of the working group held outside the record; ApplyProfile and ResetSettings change the
    // working one first and then assign it here.
    UcrSettings Ucr;
    // GetGmaData copies this group into the colour code's working settings before it draws a
    // preview.
    GmaSettings Gma;
    std::int32_t DitherMethod = 0;
    std::int32_t Noise = 0;
    double ScreenAngles[8] = {};
    std::int32_t XResolution = 0;
    std::int32_t YResolution = 0;
    std::int32_t InkSet = 0;
    std::int32_t DotStyle = 0;
    std::int32_t Passes = 0;
    std::int32_t PrinterIndex = 0;
    CountedString<255> OutputFile;
    float CustomWidth = 0;
    float CustomLength = 0;
};

// These checks stop the build when a field moves in either struct, since a shifted field would
// make the byte copies put values in the wrong place without any error at run time.
static_assert(sizeof(PluginDataRecord) == sizeof(PluginData));
static_assert(offsetof(PluginDataRecord, DriverId) == offsetof(PluginData, DriverId));
static_assert(offsetof(PluginDataRecord, Unidirectional) == offsetof(PluginData, Unidirectional));
static_assert(offsetof(PluginDataRecord, RollWidthIndex) == offsetof(PluginData, RollWidthIndex));
static_assert(offsetof(PluginDataRecord, RollMedia) == offsetof(PluginData, RollMedia));
static_assert(offsetof(PluginDataRecord, ReservedFlag) == offsetof(PluginData, ReservedFlag));
static_assert(offsetof(PluginDataRecord, ProfileName) == offsetof(PluginData, ProfileName));
static_assert(offsetof(PluginDataRecord, Ucr) == offsetof(PluginData, UcrSettings));
static_assert(offsetof(PluginDataRecord, Gma) == offsetof(PluginData, GmaSettings));
// Looks inside the group as well, because two groups can start at the same offset and still differ
// in their inner layout.
static_assert(offsetof(PluginDataRecord, Gma) + offsetof(GmaSettings, disabled) ==
              offsetof(PluginData, GmaSettings.disabled));
static_assert(offsetof(PluginDataRecord, DitherMethod) == offsetof(PluginData, DitherMethod));
static_assert(offsetof(PluginDataRecord, Noise) == offsetof(PluginData, Noise));
static_assert(offsetof(PluginDataRecord, ScreenAngles) == offsetof(PluginData, ScreenAngles));
static_assert(offsetof(PluginDataRecord, XResolution) == offsetof(PluginData, XResolution));
static_assert(offsetof(PluginDataRecord, YResolution) == offsetof(PluginData, YResolution));
static_assert(offsetof(PluginDataRecord, InkSet) == offsetof(PluginData, InkSet));
static_assert(offsetof(PluginDataRecord, DotStyle) == offsetof(PluginData, DotStyle));
static_assert(offsetof(PluginDataRecord, Passes) == offsetof(PluginData, Passes));
static_assert(offsetof(PluginDataRecord, PrinterIndex) == offsetof(PluginData, PrinterIndex));
static_assert(offsetof(PluginDataRecord, OutputFile) == offsetof(PluginData, OutputFile));
static_assert(offsetof(PluginDataRecord, CustomWidth) == offsetof(PluginData, CustomWidth));
static_assert(offsetof(PluginDataRecord, CustomLength) == offsetof(PluginData, CustomLength));

using PluginDataBytes = std::array<std::uint8_t, kPluginDataSize>;

inline PluginDataBytes ToBytes(const PluginDataRecord& r) {
    PluginDataBytes b;
    std::memcpy(b.data(), &r, b.size());
    return b;
}
// Takes at most one record's worth of bytes. A shorter block overwrites only the front: 4 bytes
// replace RecordSize alone, and the rest keeps its values.
inline void FromBytes(PluginDataRecord& r, std::span<const std::uint8_t> bytes) {
    std::memcpy(&r, bytes.data(), bytes.size() < sizeof r ? bytes.size() : sizeof r);
}

// True when the identifier is exactly the counted string "Novajet_4".
inline bool HasDriverId(const PluginDataRecord& r) {
    return r.DriverId.length == std::strlen(kDriverId) && r.DriverId.str() == kDriverId;
}

}  // namespace nj4
