// Monitor settings: defaults, Monitors.ini round trip, damaged files, and
// what applying them changes.
#include <gtest/gtest.h>

#include <fstream>

#include "Drivers/Gamut/monitor_settings.h"
#include "Drivers/Gamut/palette_preview.h"
#include "platform/ini.h"
#include "temp_home.h"

namespace nj4 {
namespace {

// A record to tell apart from the defaults. The long decimal in red.z shows whether writing keeps
// enough digits for an exact comparison, and the description stays below the length at which names
// are cut.
MonitorSettings Unusual() {
    MonitorSettings m;
    m.description = "Lab monitor 7";
    m.red = {0.41, 0.21, 0.0193456789012};
    m.redGamma = 1.8;
    m.green = {0.36, 0.72, 0.12};
    m.greenGamma = 2.05;
    m.blue = {0.18, 0.07, 0.95};
    m.blueGamma = 2.4;
    m.referenceWhite = {0.9642, 1, 0.8249};
    m.flareWhite = {0.9505, 1, 1.089};
    m.fieldBrightness = 64.5;
    m.flareRatio = 0.023;
    m.paletteLevel = 1200;
    return m;
}

void WriteText(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(MonitorSettings, DefaultsAndEveryKeyRoundTrip) {
    test::TempHome home;
    const MonitorSettings defaults;
    EXPECT_EQ(defaults.description, "Default Monitor");
    EXPECT_EQ(defaults.red.x, 0.4124);
    EXPECT_EQ(defaults.blue.z, 0.9505);
    EXPECT_EQ(defaults.referenceWhite.z, 1.089);
    EXPECT_EQ(defaults.paletteLevel, 1500);

    const auto file = home.path() / kMonitorsFileName;
    platform::IniFile ini(file);
    WriteMonitorSection(ini, MonitorSectionName(0), Unusual());
    // The next object reads the file from disk, so the section must be saved first.
    ini.save();
    const platform::IniFile back(file);
    // Reading skips a missing key without an error, so the keys are checked by name as well as
    // through the values.
    for (const char* key : {"DESC", "RX", "RY", "RZ", "RG", "GX", "GY", "GZ", "GG", "BX", "BY",
                            "BZ",   "BG", "WX", "WY", "WZ", "FX", "FY", "FZ", "FB", "FR", "PALETTELEVEL"})
        EXPECT_TRUE(back.keyExists("MON_0", key)) << key;
    MonitorSettings read;
    // An empty result means that no key was refused.
    EXPECT_TRUE(ReadMonitorSection(back, "MON_0", read).empty());
    EXPECT_EQ(read, Unusual());
    MonitorSettings loaded;
    EXPECT_EQ(LoadMonitorSettings(file, loaded), "");
    EXPECT_EQ(loaded, Unusual());
}

TEST(MonitorSettings, MissingKeysKeepValuesAndLongNamesAreCut) {
    const platform::IniFile ini =
        platform::IniFile::fromText("[MON_3]\nDESC=A very long monitor description\nRG=1.9\n");
    // Starting from unusual values shows that a missing key keeps what the record held and does
    // not bring back the default.
    MonitorSettings m = Unusual();
    EXPECT_TRUE(ReadMonitorSection(ini, "MON_3", m).empty());
    // The cut comes after 20 characters, and the space at the end stays.
    EXPECT_EQ(m.description, "A very long monitor ");
    EXPECT_EQ(m.redGamma, 1.9);
    EXPECT_EQ(m.greenGamma, Unusual().greenGamma);
    const platform::IniFile list = platform::IniFile::fromText(
        "[MON_0]\nDESC=Current\n[MON_1]\nDESC=Office\n[MON_2]\nDESC=\n[MON_3]\nDESC=Lost\n");
    // The list ends at the first section with an empty description, so MON_3 is not reached.
    EXPECT_EQ(StoredMonitorNames(list), (std::vector<std::string>{"Current", "Office"}));
}

TEST(MonitorSettings, ADamagedFileFallsBackToTheDefaultsWithAMessage) {
    test::TempHome home;
    const auto file = home.path() / kMonitorsFileName;
    // Text that is no number, a number too large for a double and a zero WY are refused. Spaces
    // around a number are accepted, and a file without sections is no error.
    struct Case {
        const char* text;
        const char* named;  // in the message; empty: no message
    } cases[] = {
        {"[MON_0]\nRX=abc\nRG=1.8\n", "RX"},  {"[MON_0]\nPALETTELEVEL=many\n", "PALETTELEVEL"},
        {"[MON_0]\nFB=1e999\n", "FB"},        {"[MON_0]\nWY=0\n", "WY"},
        {"[MON_0]\nFR=0.02 \nRG= 1.8\n", ""}, {"no sections at all\n", ""},
    };
    for (const Case& c : cases) {
        WriteText(file, c.text);
        // The record starts with other values, so the comparison below proves that the defaults
        // were really put back.
        MonitorSettings m = Unusual();
        const std::string message = LoadMonitorSettings(file, m);
        if (*c.named) {
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            // One bad key discards the whole section: in the first case the good RG=1.8 is dropped
            // too.
            EXPECT_EQ(m, MonitorSettings{}) << c.text;
        } else {
            EXPECT_EQ(message, "") << c.text;
        }
    }
    MonitorSettings m;
    // A missing file is treated like one without settings: no message, and default values.
    EXPECT_EQ(LoadMonitorSettings(home.path() / "missing.ini", m), "");
    EXPECT_EQ(m, MonitorSettings{});
}

TEST(MonitorSettings, ApplyingSetsTheCalibratedDisplayAndThePaletteSize) {
    ColorState colour;
    int paletteSize = kDefaultPaletteSize;
    ApplyMonitorSettings(MonitorSettings{}, colour, paletteSize);
    EXPECT_EQ(paletteSize, 1500);
    const MonitorSettings u = Unusual();
    ApplyMonitorSettings(u, colour, paletteSize);
    // The gammas go in as x, y, z for red, green and blue; below, the reference white becomes the
    // viewing white.
    EXPECT_EQ(colour.calibrated.gamma.x, 1.8);
    EXPECT_EQ(colour.calibrated.gamma.z, 2.4);
    EXPECT_EQ(colour.calibrated.LA, 64.5);
    EXPECT_EQ(colour.calibrated.flare, 0.023);
    EXPECT_EQ(colour.calibrated.matrix.m[0][0], 0.41);
    EXPECT_EQ(colour.calibrated.viewWhite.z, 0.8249);
    // The level is held between 500 and 2000, so 0 and 100 both give 500 and 5000 gives 2000.
    for (auto [level, size] : {std::pair{1200, 1200}, {100, 500}, {0, 500}, {5000, 2000}, {2000, 2000}}) {
        MonitorSettings m;
        m.paletteLevel = level;
        ApplyMonitorSettings(m, colour, paletteSize);
        EXPECT_EQ(paletteSize, size) << level;
    }
}

}  // namespace
}  // namespace nj4
