// Job options read into driver terms, and written into the settings record.
#include <gtest/gtest.h>

#include <cups/ppd.h>

#include <array>
#include <cstring>

#include "job_option_source.h"
#include "page_geometry.h"
#include "plugin_data_edit.h"
#include "print_options.h"

namespace {

using nj4::cups::OptionMap;
using nj4::cups::PrintOptions;
using Kind = nj4::cups::ProfileChoice::Kind;

// Checks the way from job options as text to the driver's settings record. An option map, made of
// the PPD's defaults with the job's own options laid over them, is parsed into PrintOptions;
// applyPrintOptions then writes those into a PluginData together with the page's media and
// resolution. The profile name and black generation go in by a separate call, and some options end
// up as switches in a text list instead. The tests that need the PPD open it at this path, which
// is fixed when the test is built.
const std::string kPpd = NJ4_PPD_SOURCE_PATH;

// Names become the driver's numbers here, such as CMYK_LCLM to ink set 2 and V2 to dot style 4,
// and the Custom. prefix is cut from the profile's file name. Switches are read in either case,
// True or true. An option that is not the driver's, such as media, is passed over without an
// error.
TEST(PrintOptions, ReadsEveryDriverOption) {
    const PrintOptions o = nj4::cups::parsePrintOptions({{"PrintMode", "DRAFT"},
                                                         {"DitherMethod", "3"},
                                                         {"Noise", "40"},
                                                         {"InkSet", "CMYK_LCLM"},
                                                         {"DotStyle", "V2"},
                                                         {"Passes", "8"},
                                                         {"Unidirectional", "True"},
                                                         {"ProfileName", "Custom.Glossy 300.icc"},
                                                         {"UseDefaultSeparation", "True"},
                                                         {"ForceGmaOff", "False"},
                                                         {"NoTableCache", "true"},
                                                         {"media", "A4"}});
    EXPECT_EQ(o.printMode, "DRAFT");
    EXPECT_EQ(o.ditherMethod, 3);
    EXPECT_EQ(o.noise, 40);
    EXPECT_EQ(o.inkSet, 2);
    EXPECT_EQ(o.dotStyle, 4);
    EXPECT_EQ(o.passes, 8);
    EXPECT_TRUE(o.unidirectional);
    EXPECT_EQ(o.profile.kind, Kind::File);
    EXPECT_EQ(o.profile.fileName, "Glossy 300.icc");
    EXPECT_TRUE(o.useDefaultSeparation);
    EXPECT_FALSE(o.forceGmaOff);
    EXPECT_TRUE(o.noTableCache);
}

TEST(PrintOptions, RefusesValuesTheDriverHasNot) {
    // Numbers must be in range and fill the whole value, so 5x is refused rather than read as 5.
    // Custom. fails because no file name follows the prefix.
    const std::array<std::pair<const char*, const char*>, 12> bad = {{
        {"PrintMode", "draft"},  // names are compared exactly
        {"DitherMethod", "6"},
        {"Noise", "129"},
        {"Noise", "5x"},
        {"Noise", "-1"},
        {"InkSet", "?"},
        {"InkSet", "7"},  // a placeholder ink set has no ink layout
        {"DotStyle", "V4"},
        {"Passes", "0"},
        {"Unidirectional", "maybe"},
        {"ProfileName", "Custom."},
        {"ScreenAngles", "45"},
    }};
    // Each pair is parsed alone, so an exception can only come from that value, and its message
    // has to name the option.
    for (auto [name, value] : bad) {
        try {
            nj4::cups::parsePrintOptions({{name, value}});
            ADD_FAILURE() << name << "=" << value << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

// One message names every bad value, so a user mends the job in one go; the
// good options are still read.
TEST(PrintOptions, NamesEveryBadValueInOneMessage) {
    std::string problems;
    // With a string to collect problems the parser does not throw. The problems come out in the
    // parser's own order, DitherMethod, Noise, InkSet, whatever order the options were given in.
    // The form without that string throws for the same kind of value.
    const PrintOptions o = nj4::cups::parsePrintOptions(
        {{"Noise", "loud"}, {"DitherMethod", "9"}, {"InkSet", "17"}, {"Passes", "8"}}, problems);
    EXPECT_EQ(problems,
              "Unsupported value \"9\" for option DitherMethod; Unsupported value \"loud\" for option Noise; "
              "Unsupported value \"17\" for option InkSet");
    EXPECT_EQ(o.passes, 8);
    EXPECT_THROW(nj4::cups::parsePrintOptions({{"Noise", "loud"}}), std::invalid_argument);
}

// Without the settings dialog every ink gets its own screen angle: the
// dialog's default ones, unless the job asks for the driver's saved angles.
TEST(PrintOptions, ScreenAnglesAreTheDialogsDefaultUnlessSavedAreAsked) {
    for (const auto& [value, first] : {std::pair<const char*, double>{"Default", 45.0}, {"Saved", 7.0}}) {
        PluginData d{};
        // 7 plays the saved angle: Default must overwrite it with 45, Saved must leave it alone.
        d.ScreenAngles[0] = 7;
        const PrintOptions o = nj4::cups::parsePrintOptions({{"ScreenAngles", value}});
        nj4::cups::applyPrintOptions(d, o, nj4::cups::mediaForPage(288, 216), 300, 300);
        EXPECT_EQ(d.ScreenAngles[0], first) << value;
        if (first == 45.0) {
            EXPECT_EQ(d.ScreenAngles[1], 15.0);
        }
    }
    EXPECT_TRUE(nj4::cups::parsePrintOptions({}).defaultScreenAngles);
}

// Every choice the PPD offers is one the filter understands, and the PPD's
// defaults are the driver's defaults.
TEST(PrintOptions, PpdChoicesAndDefaultsAreTheDriversOwn) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ppd_file_t* ppd = ppdOpenFile(kPpd.c_str());
    ASSERT_NE(ppd, nullptr);
    // The walk covers the whole option list of the PPD, so options the parser does not know must
    // pass without an exception as well. Each choice is parsed on its own, which lets a failure
    // name the exact keyword and choice.
    for (ppd_option_t* o = ppdFirstOption(ppd); o; o = ppdNextOption(ppd))
        for (int i = 0; i < o->num_choices; ++i)
            EXPECT_NO_THROW(nj4::cups::parsePrintOptions({{o->keyword, o->choices[i].choice}}))
                << o->keyword << "=" << o->choices[i].choice;
    ppdClose(ppd);
#pragma GCC diagnostic pop

    const PrintOptions d = nj4::cups::parsePrintOptions(nj4::cups::ppdDefaults(kPpd));
    EXPECT_EQ(d.printMode, "NORMAL");
    EXPECT_EQ(d.ditherMethod, 0);
    EXPECT_EQ(d.noise, 5);
    EXPECT_EQ(d.inkSet, 0);
    // Dot style and passes stay unset rather than zero, because 0 is itself a dot style. While
    // they are unset, the print mode's own values stand.
    EXPECT_FALSE(d.dotStyle);
    EXPECT_FALSE(d.passes);
    EXPECT_FALSE(d.unidirectional);
    EXPECT_EQ(d.profile.kind, Kind::Closest);
    EXPECT_FALSE(d.useDefaultSeparation || d.forceGmaOff || d.noTableCache);
}

TEST(PrintOptions, JobOptionsOverridePpdDefaults) {
    // Single quotes keep the blank inside the profile name. Options the job does not mention, such
    // as Noise, keep the PPD's value.
    OptionMap o = nj4::cups::withJobOptions(nj4::cups::ppdDefaults(kPpd),
                                            "PrintMode=HIRES ProfileName='Custom.My Paper.icc' copies=1");
    EXPECT_EQ(o["PrintMode"], "HIRES");
    EXPECT_EQ(o["ProfileName"], "Custom.My Paper.icc");
    EXPECT_EQ(o["Noise"], "5");
}

TEST(PrintOptions, SwitchesAddToTheInheritedList) {
    PrintOptions o;
    EXPECT_EQ(nj4::cups::switchesFor(o, ""), "");
    o.useDefaultSeparation = o.forceGmaOff = o.noTableCache = true;
    // New switches go after the inherited ones in a fixed order, joined by commas. With nothing
    // inherited there must be no leading comma, which the last check covers.
    EXPECT_EQ(nj4::cups::switchesFor(o, "debug-print-mode=2"),
              "debug-print-mode=2,default-profile,disable-gma,disable-cached-lut");
    o.useDefaultSeparation = o.noTableCache = false;
    EXPECT_EQ(nj4::cups::switchesFor(o, ""), "disable-gma");
}

// --- the settings record ----------------------------------------------------

TEST(PluginDataEdit, PrintModesSetResolutionPassesAndDotStyle) {
    struct Case {
        const char* mode;
        std::int32_t xres, yres, passes, dotStyle;
    };
    // The record starts at 600 x 300 dpi, 6 passes, dot style 2; the page is 150 x 300 dpi.
    for (const Case c : {Case{"DRAFT", 150, 150, 2, 0}, Case{"NORMAL", 300, 300, 4, 0}, Case{"HIRES", 300, 300, 4, 0},
                         Case{"CUSTOM", 150, 300, 6, 2}}) {
        PluginData d{};
        d.XResolution = 600;
        d.YResolution = 300;
        d.Passes = 6;
        d.DotStyle = 2;
        PrintOptions o;
        o.printMode = c.mode;
        // The named modes overwrite all four fields. CUSTOM takes only the resolution from the
        // page, so 600 becomes 150 across, and leaves the record's 6 passes and dot style 2 as
        // they were.
        nj4::cups::applyPrintOptions(d, o, {}, 150, 300);
        EXPECT_EQ(d.XResolution, c.xres) << c.mode;
        EXPECT_EQ(d.YResolution, c.yres) << c.mode;
        EXPECT_EQ(d.Passes, c.passes) << c.mode;
        EXPECT_EQ(d.DotStyle, c.dotStyle) << c.mode;
    }
}

TEST(PluginDataEdit, WritesTheOtherSettings) {
    PluginData d{};
    d.CustomWidth = 902.4f;
    PrintOptions o;
    // DRAFT alone would give 2 passes and dot style 0; the explicit 8 and 5 below must win over
    // the mode.
    o.printMode = "DRAFT";
    o.passes = 8;
    o.dotStyle = 5;
    o.ditherMethod = 2;
    o.noise = 64;
    o.inkSet = 3;
    o.unidirectional = true;
    // The media fields are roll, roll width index, width and length in millimetres.
    nj4::cups::applyPrintOptions(d, o, {true, 4, 1350.2f, 1524}, 300, 300);
    EXPECT_EQ(d.Passes, 8);
    EXPECT_EQ(d.DotStyle, 5);
    EXPECT_EQ(d.DitherMethod, 2);
    EXPECT_EQ(d.Noise, 64);
    EXPECT_EQ(d.InkSet, 3);
    EXPECT_EQ(d.Unidirectional, 1);
    EXPECT_EQ(d.RollMedia, 1);
    EXPECT_EQ(d.RollWidthIndex, 4);
    EXPECT_EQ(d.CustomWidth, 902.4f);  // roll media keeps the sheet size

    // The same record is used again on purpose: default options must clear the flags set by the
    // first call, and a sheet must replace the size that the roll left untouched.
    nj4::cups::applyPrintOptions(d, PrintOptions{}, {false, 0, 210, 297}, 300, 300);
    EXPECT_EQ(d.RollMedia, 0);
    EXPECT_EQ(d.Unidirectional, 0);
    EXPECT_EQ(d.CustomWidth, 210.0f);
    EXPECT_EQ(d.CustomLength, 297.0f);
}

TEST(PluginDataEdit, ProfileNameAndBlackGeneration) {
    PluginData d{};
    d.UcrSettings.Mode = 1;  // the mode is the user's, not the profile's
    // The last value is a mode of 0, which must not replace the 1 set above.
    nj4::cups::applyProfile(d, "/p/Glossy.icc", {0.1, 0.2, 0.9, 0.8, 800, 0});
    // The name is stored with its length in element 0, here the 13 characters of the path, and the
    // text after it.
    EXPECT_EQ(d.ProfileName[0], 13);
    EXPECT_EQ(nj4::cups::profileName(d), "/p/Glossy.icc");
    EXPECT_EQ(d.UcrSettings.X1, 0.1);
    EXPECT_EQ(d.UcrSettings.Y1, 0.2);
    EXPECT_EQ(d.UcrSettings.X2, 0.9);
    EXPECT_EQ(d.UcrSettings.Y2, 0.8);
    EXPECT_EQ(d.UcrSettings.MaxInk, 800);
    EXPECT_EQ(d.UcrSettings.Mode, 1);

    // 256 characters are one more than a single length byte can count. The refusal must come
    // before anything is written, so the earlier name is still there afterwards.
    EXPECT_THROW(nj4::cups::applyProfile(d, std::string(256, 'x'), {}), std::invalid_argument);
    EXPECT_EQ(nj4::cups::profileName(d), "/p/Glossy.icc");
    nj4::cups::clearProfile(d);
    EXPECT_EQ(nj4::cups::profileName(d), "");
}

}  // namespace
