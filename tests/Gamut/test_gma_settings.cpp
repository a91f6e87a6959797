/*
 * Checks the gamut settings record from its defaults to its INI text and back. DefaultGmaSettings
 * gives the starting record, SaveGmaSection turns a record into comma-separated lists, and
 * LoadGmaSection lays a section over a record that the caller has already filled. The round trip
 * compares numbers exactly, which works because the values written fit the four decimals of the
 * text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "Drivers/Gamut/gma_settings.h"
#include "Drivers/Gamut/color_geometry.h"
#include "platform/ini.h"
#include "tests/Gamut/gma_record_checks.h"

namespace nj4 {
namespace {

using test::ExpectSameRecord;

TEST(GmaSettings, DefaultsAndFixedAnchors) {
    const GmaSettings g = DefaultGmaSettings();
    EXPECT_EQ(g.description.str(), "UNTITLED");
    EXPECT_EQ(g.intent, 0);
    EXPECT_EQ(g.method, 0);
    EXPECT_EQ(g.value0, 0);
    EXPECT_EQ(g.clipping, 0.85);
    EXPECT_EQ(g.contrast, 0.44);
    EXPECT_EQ(g.saturation, 0.5);
    EXPECT_EQ(g.brightness, 0.5);
    EXPECT_EQ(g.gamma, 0.38);
    EXPECT_EQ(g.disabled, 0);
    EXPECT_EQ(g.anchors[0].name.str(), "Maroon");
    EXPECT_NEAR(g.anchors[0].hue, 6.97 * kPi / 180, 1e-15);
    EXPECT_EQ(g.anchors[0].color, 0x8000FF);  // red in the low byte
    EXPECT_EQ(g.anchors[11].name.str(), "Magenta");
    EXPECT_NEAR(g.anchors[11].hue, 336.81 * kPi / 180, 1e-15);
    EXPECT_EQ(g.anchors[8].color, 0xFF8000);  // Aqua 0, 128, 255
    EXPECT_STREQ(GmaIntentName(5), "Logo");

    // Initialising keeps the disabled flag and the first value.
    GmaSettings h = g;
    h.disabled = 1;
    h.value0 = 0.25;
    h.contrast = 0.9;
    h.anchors[3].params[2] = 0.5;
    InitGmaSettings(h);
    EXPECT_EQ(h.disabled, 1);
    EXPECT_EQ(h.value0, 0.25);
    EXPECT_EQ(h.contrast, 0.44);
    EXPECT_EQ(h.anchors[3].params[2], 0);
}

TEST(GmaSettings, SectionRoundTripRestoresEveryFieldButTheDisabledFlag) {
    GmaSettings g = DefaultGmaSettings();
    g.description.set("Photo gloss 720");
    g.intent = 3;
    g.method = kMethodKneeClip;
    g.value0 = 0.125;
    g.clipping = 0.7;
    g.contrast = 0.3333;
    g.saturation = 0.61;
    g.brightness = 0.4;
    g.gamma = -0.2;
    // n * 10 + k gives each parameter its own value, so swapped anchors or positions would show.
    // Anchor 0 runs from -0.3000 to -0.2550 in steps of 0.005.
    for (int n = 0; n < kGmaAnchorCount; ++n)
        for (int k = 0; k < kGmaAnchorParams; ++k)
            g.anchors[n].params[k] = ((n * 10 + k) * 50 - 3000) / 10000.0;  // four decimals exactly
    g.disabled = 1;

    platform::IniFile ini;
    SaveGmaSection(g, "GMA_4", ini);
    EXPECT_FALSE(ini.keyExists("GMA_4", "DISSABLED"));
    // The order is value0, clipping, contrast, saturation, brightness, gamma, then a closing 0.
    EXPECT_EQ(ini.readString("GMA_4", "GMA", ""), "0.1250,0.7000,0.3333,0.6100,0.4000,-0.2000,0");
    EXPECT_EQ(ini.readString("GMA_4", "H#0", ""),
              "-0.3000,-0.2950,-0.2900,-0.2850,-0.2800,-0.2750,-0.2700,-0.2650,-0.2600,-0.2550,0");

    GmaSettings loaded = DefaultGmaSettings();
    GmaState state;
    LoadGmaSection(loaded, "GMA_4", ini, &state);
    EXPECT_TRUE(state.lcMap);
    GmaSettings expected = g;
    // The flag is not written, so the loaded record keeps the 0 it had from the defaults.
    expected.disabled = 0;
    ExpectSameRecord(loaded, expected);
}

TEST(GmaSettings, ListsAreReadWithTheirRules) {
    const auto ini = platform::IniFile::fromText(
        "[FIVE]\nGMA=0.1,0.2,0.3,0.4,0.5\nH#2=0.5,x,,0.25\n"
        "[BAD]\nDESC=0123456789012345678901234567890123456789EXTRA\nGMA=0.1,0.2,zero,0.4,0.5,0.6,0\n"
        "[OLD]\nDISSABLED=1\nRI#=4\n");
    GmaSettings g = DefaultGmaSettings();
    LoadGmaSection(g, "FIVE", ini);
    EXPECT_EQ(g.clipping, 0.85);  // five items: the values keep their defaults
    EXPECT_EQ(g.anchors[2].params[0], 0.5);
    EXPECT_EQ(g.anchors[2].params[1], 0);  // not a number
    EXPECT_EQ(g.anchors[2].params[2], 0);  // empty
    EXPECT_EQ(g.anchors[2].params[3], 0.25);
    EXPECT_EQ(g.anchors[2].params[9], 0);  // missing

    // The description is stored, cut to 40 characters, before the bad number throws, so a failed
    // load leaves the record partly changed.
    EXPECT_THROW(LoadGmaSection(g, "BAD", ini), std::invalid_argument);
    EXPECT_EQ(g.description.str(), "0123456789012345678901234567890123456789");

    // The flag is still read from a section that has it, although saving leaves it out.
    LoadGmaSection(g, "OLD", ini);
    EXPECT_EQ(g.disabled, 1);
    EXPECT_EQ(g.intent, 4);
}

}  // namespace
}  // namespace nj4
