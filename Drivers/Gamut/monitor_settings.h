// The user's display: the XYZ of its primaries, their gammas, the reference
// and flare whites, the viewing conditions and the soft proof's palette
// size; kept in "Monitors.ini" beside the host program, sections MON_0 (the
// current display) to MON_20 (the stored monitors).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Drivers/Gamut/color_conversions.h"

namespace nj4::platform {
class IniFile;
}

namespace nj4 {

inline constexpr const char* kMonitorsFileName = "Monitors.ini";
inline constexpr const char* kMonitorSectionPrefix = "MON_";
inline constexpr int kMonitorSectionCount = 21;
inline constexpr std::size_t kMonitorDescriptionLength = 20;

struct MonitorSettings {
    std::string description = "Default Monitor";
    Vec3 red{0.4124, 0.2126, 0.0193};
    double redGamma = 2.2;
    Vec3 green{0.3576, 0.7152, 0.1192};
    double greenGamma = 2.2;
    Vec3 blue{0.1805, 0.0722, 0.9505};
    double blueGamma = 2.2;
    Vec3 referenceWhite{0.95, 1.0, 1.089};
    Vec3 flareWhite{0.95, 1.0, 1.089};
    double fieldBrightness = 80;
    double flareRatio = 0.01;
    std::int32_t paletteLevel = 1500;

    bool operator==(const MonitorSettings&) const;
};

// "MON_" + i.
std::string MonitorSectionName(int i);
// The host program's folder + "Monitors.ini".
std::filesystem::path MonitorsFilePath();

// Every key of the section over the record, the record's values standing in
// for missing keys; the description is cut to 20 characters. Returns the keys
// whose values are not numbers (they keep the record's value).
std::vector<std::string> ReadMonitorSection(const platform::IniFile& ini, const std::string& section,
                                            MonitorSettings& m);
// Writes every key (doubles as shortest round-trip decimal text).
void WriteMonitorSection(platform::IniFile& ini, const std::string& section, const MonitorSettings& m);
// The DESC of MON_0, MON_1, ... up to the first section without one.
std::vector<std::string> StoredMonitorNames(const platform::IniFile& ini);

// The settings at load: the defaults, then MON_0 of `file`. A file that
// cannot be read or holds values that are not numbers leaves the defaults;
// the returned message says why (empty when all was well).
std::string LoadMonitorSettings(const std::filesystem::path& file, MonitorSettings& m);

// Why the display model cannot use the record (a gamma that is not
// positive, a white without a positive Y, primaries that give no inverse
// matrix); empty when it can.
std::string MonitorSettingsProblem(const MonitorSettings& m);

// The record into the calibrated display model; the palette size becomes
// the palette level within 500..2000.
void ApplyMonitorSettings(const MonitorSettings& m, ColorState& colour, int& paletteSize);

}  // namespace nj4
