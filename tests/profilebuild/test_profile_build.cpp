/*
 * Runs whole profile builds from a synthetic chart in a temporary folder and checks the files they
 * leave behind. A build turns measurements into a profile, an ink table and a forward model; the
 * tests then read these back through the driver's own loader as well as directly. They also check
 * that failed builds add no files, that the three files are tied together by a build identifier,
 * and that a profile records enough to be compiled again byte for byte. Each test that builds has
 * its own folder, but steps inside a test depend on the files left by earlier ones.
 */
#include "profile_build.h"

#include "primary_alignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/profile/profile_build_id.h"
#include "Drivers/Gamut/profile/profile_state.h"
#include "platform/ini.h"
#include "synthetic_printer.h"
#include "temp_home.h"
#include "tests/support/file_contents.h"

using namespace nj4::profilebuild;

namespace {

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before a build reads it. Binary mode keeps the line ends as given.
void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Directory order is unspecified, so the names are sorted to make lists comparable. Contents
// aren't looked at: a rewritten file gives the same list.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ProfileBuild, WritesAProfileTheDriverLoadsWithSensibleInks) {
    nj4::test::TempDir dir;
    writeText(dir / "chart.ti3", nj4::test::syntheticChart({0, 20, 45, 70, 100}));
    BuildOptions options;
    options.measurements = dir / "chart.ti3";
    options.output = dir / "Test.icc";
    options.description = "Test CMYK";
    std::vector<std::string> steps;
    BuildReport r = buildProfile(options, [&](const std::string& step, int, int) {
        // The callback may report one step many times, so only a change of step is recorded. A
        // step that came back after another would appear twice and fail the comparison below.
        if (steps.empty() || steps.back() != step) steps.push_back(step);
    });
    // The full listing also shows that no temporary file is left beside the results.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"Test.LUT", "Test.fwd", "Test.icc", "chart.ti3"}));
    EXPECT_EQ(steps, (std::vector<std::string>{"fitting the printer model", "gamut boundary", "ink table",
                                               "gamut mappings", "writing"}));
    // That is 104 bytes of header and 274,625 entries of 8 bytes, 2,197,104 in all. The numbers
    // are written out so that a change of layout shows up here.
    EXPECT_EQ(std::filesystem::file_size(r.inkTable), 104u + 65u * 65u * 65u * 8u);

    nj4::platform::IniFile ini(r.profile);
    // The fallback values here and below differ from the expected ones, so a missing key fails
    // instead of passing by default.
    EXPECT_EQ(ini.readString("Profile Info", "Profile_Desc", ""), "Test CMYK");
    EXPECT_EQ(ini.readString("Search Info", "Profile_Catagory", ""), "CLR");
    EXPECT_EQ(ini.readString("Search Info", "PRN_Catagory", ""), "Novajet_4");
    EXPECT_EQ(ini.readInteger("PrintedSettings", "UCR_MaxInk", 0), 765);
    EXPECT_EQ(ini.readString("Lookup Tables", "CIECAM97LUT", ""), "Test.LUT");
    for (const char* section : {"GMA_0", "GMA_1", "GMA_2", "GMA_3"}) EXPECT_TRUE(ini.sectionExists(section));
    EXPECT_EQ(ini.readInteger("GMA_2", "RI#", -1), 2);

    // The driver's own loader: boundary, whites, GMA_0, curves and ink table.
    nj4::ColourCore core;
    nj4::ProfileState profile;
    nj4::LoadProfile(profile, core, r.profile.string(), true, 0.0, dir.path());
    // These two are fatal because everything after them reads the loaded core.
    ASSERT_TRUE(profile.ProfileLoaded);
    ASSERT_TRUE(core.inks.valid);
    EXPECT_NEAR(core.colour.printWhite.y, 1.0, 1e-9);
    EXPECT_GT(core.gamut.printer.blackJ, 0.0);
    EXPECT_LT(core.gamut.printer.blackJ, 30.0);

    // The sections written are the ones the report measured: each at least
    // as good as its preset under its intent's weights, the default close to
    // colorimetric where the printer reaches, smooth along the hue sweeps,
    // with no hue shift steeper or flatter than the mapping can follow.
    for (int intent = 0; intent < kProfileIntents; ++intent) {
        const GmaChoice& m = r.gamutMappings[intent];
        SCOPED_TRACE(intent);
        nj4::GmaSettings written = nj4::DefaultGmaSettings();
        // Loading starts from the default record, and the figures went through text in the
        // profile, hence the tolerance of 1e-4 on the comparisons below.
        nj4::LoadGmaSection(written, "GMA_" + std::to_string(intent), ini);
        EXPECT_EQ(written.intent, intent);
        EXPECT_NEAR(written.gamma, m.settings.gamma, 1e-4);
        EXPECT_NEAR(written.clipping, m.settings.clipping, 1e-4);
        // A lower score is better. Equality is allowed, since the search may find nothing that
        // beats the preset, but more than one evaluation shows that it tried.
        EXPECT_LE(m.chosen.score, m.preset.score);
        EXPECT_GT(m.evaluations, 1);
        EXPECT_GE(m.chosen.smallestHueGain, 0.5);
        EXPECT_LE(m.chosen.largestHueGain, 1.6);
    }
    const GmaFigures& def = r.gamutMappings[0].chosen;
    EXPECT_LT(def.printableMean, 2.0);
    EXPECT_LT(std::fabs(def.lightnessShift), 1.0);
    EXPECT_EQ(def.jumps + def.reversals + def.greyReversals, 0);
    EXPECT_LT(def.plateauDegrees, 10.0);
    // The profile holds the default mapping under two section names. Both loads start from
    // identical records, so any byte that differs comes from the sections themselves.
    nj4::GmaSettings settingsSection = nj4::DefaultGmaSettings(), defaultSection = nj4::DefaultGmaSettings();
    nj4::LoadGmaSection(settingsSection, "GAM_0", ini);
    nj4::LoadGmaSection(defaultSection, "GMA_0", ini);
    EXPECT_EQ(std::memcmp(&settingsSection, &defaultSection, sizeof defaultSection), 0);

    // Turns the mapping off in the loaded core only, not in the file, so the inks below show what
    // the ink table does by itself.
    core.gma.working.disabled = 1;
    // Inks: black, cyan, magenta, yellow.
    auto inks = [&](int R, int G, int B) { return nj4::ColorToInks(core, R, G, B, false); };
    const nj4::Inks white = inks(255, 255, 255), black = inks(0, 0, 0), grey = inks(128, 128, 128);
    // Without the gamut mapping each display primary still prints the
    // printer's solid: its one or two inks nearly full, the others nearly none.
    struct Solid {
        int rgb[3];
        bool k, c, m, y;
    };
    // Red, for example, must print magenta and yellow without black or cyan. Nearly full means at
    // least 242 of 255, about 95 %, and nearly none at most 16, about 6 %.
    const Solid solids[] = {{{255, 0, 0}, 0, 0, 1, 1},   {{255, 255, 0}, 0, 0, 0, 1}, {{0, 255, 0}, 0, 1, 0, 1},
                            {{0, 255, 255}, 0, 1, 0, 0}, {{0, 0, 255}, 0, 1, 1, 0},   {{255, 0, 255}, 0, 0, 1, 0}};
    std::vector<nj4::Inks> mixes{white, black, grey};
    for (const Solid& p : solids) {
        const nj4::Inks got = inks(p.rgb[0], p.rgb[1], p.rgb[2]);
        // The order must match the ink indices of the result: black, cyan, magenta, yellow.
        const bool wanted[4] = {p.k, p.c, p.m, p.y};
        for (int ink = 0; ink < 4; ++ink) {
            if (wanted[ink])
                EXPECT_GE(got[ink], 242) << p.rgb[0] << "," << p.rgb[1] << "," << p.rgb[2] << " ink " << ink;
            else
                EXPECT_LE(got[ink], 16) << p.rgb[0] << "," << p.rgb[1] << "," << p.rgb[2] << " ink " << ink;
        }
        mixes.push_back(got);
    }
    // Slots 4 and 5 lie beyond the four inks of this chart and must stay empty for white, black
    // and grey as well as for the solids.
    for (const auto& mix : mixes) EXPECT_EQ(mix[4] + mix[5], 0);
}

TEST(ProfileBuild, FailuresLeaveNoFilesBehind) {
    nj4::test::TempDir dir;
    const std::string good = nj4::test::syntheticChart({0, 50, 100});
    writeText(dir / "good.ti3", good);
    std::string damaged = good;
    // Puts an x in front of the second value of the row that starts with 5, so it no longer reads
    // as a number. The chart must contain such a row, or replace throws out_of_range.
    damaged.replace(damaged.find("\n5 "), 3, "\n5 x");
    writeText(dir / "damaged.ti3", damaged);
    // The format is valid and the patches are plausible, so the refusal can only come from there
    // being just five of them.
    writeText(dir / "few.ti3",
              "CTI3\nBEGIN_DATA_FORMAT\nCMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\nBEGIN_DATA\n"
              "0 0 0 0 95 0 -2\n100 0 0 0 55 -37 -50\n0 100 0 0 48 74 -3\n0 0 100 0 89 -5 93\n0 0 0 100 16 0 0\n"
              "END_DATA\n");
    // A plain file where the output path needs a folder, and below it a folder where the output
    // file should go: two ways for writing to fail although the measurements are good.
    writeText(dir / "file", "not a folder");
    std::filesystem::create_directory(dir / "Taken.icc");

    struct Case {
        std::string measurements, output, expected;
    };
    const std::vector<Case> cases = {
        {"damaged.ti3", "P.icc", "damaged.ti3:"},
        {"few.ti3", "P.icc", "too few patches"},
        {"missing.ti3", "P.icc", "missing.ti3: cannot be read"},
        {"good.ti3", "file/P.icc", "cannot write into the folder"},
        {"good.ti3", "Taken.icc", "it is a folder"},
    };
    // Taken once, after all the inputs exist. Every case is compared with this same list, so a
    // file left by one case would make the later ones fail too.
    const auto before = filesIn(dir.path());
    for (const auto& c : cases) {
        BuildOptions options;
        options.measurements = dir / c.measurements;
        options.output = dir.path() / c.output;
        try {
            buildProfile(options);
            ADD_FAILURE() << c.measurements << " -> " << c.output << " built";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        EXPECT_EQ(filesIn(dir.path()), before) << c.measurements;
    }
}

TEST(ProfileBuild, BadOptionsAreRefused) {
    // Each function spoils one option and leaves the others at their defaults, so the refusal can
    // be put down to that option: two ink limits out of range and two unsupported ink sets.
    for (auto change : std::vector<void (*)(BuildOptions&)>{
             [](BuildOptions& o) { o.inkLimitPercent = 90; }, [](BuildOptions& o) { o.inkLimitPercent = 401; },
             [](BuildOptions& o) { o.inkSet = "RGB"; }, [](BuildOptions& o) { o.inkSet = "?"; }}) {
        BuildOptions options;
        options.measurements = "x.ti3";
        options.output = "x.icc";
        change(options);
        EXPECT_THROW(buildProfile(options), std::invalid_argument);
    }
}

// The three files of a build share one identifier; an ink table or a model
// of another build beside the profile (a build cut short between its
// renames) is refused with a message naming both files, and a set whose
// files carry no identifier (made before there were any) still loads.
TEST(ProfileBuild, FilesOfDifferentBuildsAreRefused) {
    nj4::test::TempDir dir;
    writeText(dir / "chart.ti3", nj4::test::syntheticChart({0, 50, 100}));
    BuildOptions options;
    options.measurements = dir / "chart.ti3";
    options.output = dir / "Set.icc";
    const BuildReport r = buildProfile(options);
    const std::string id = nj4::ProfileBuildId(nj4::platform::IniFile(r.profile));
    ASSERT_EQ(id.size(), 16u);
    std::vector<std::uint8_t> table = nj4::test::readFileBytes(r.inkTable);
    EXPECT_EQ(nj4::InkTableBuildId(table), id);
    EXPECT_EQ(ForwardModel::load(r.model).buildId(), id);

    // Core and profile state are new on each call, so no table from an earlier load can hide a
    // failure. A mismatch throws out of here; otherwise the result says whether the ink table was
    // accepted.
    auto load = [&] {
        nj4::ColourCore core;
        nj4::ProfileState profile;
        nj4::LoadProfile(profile, core, r.profile.string(), true, 0.0, dir.path());
        return core.inks.valid;
    };
    EXPECT_TRUE(load());
    // Only the identifier is changed and the ink entries stay as built, so nothing but the
    // mismatch can cause the refusal.
    nj4::PutInkTableBuildId(table, "00000000000000ff");
    writeBytes(r.inkTable, table);
    try {
        load();
        ADD_FAILURE() << "an ink table of another build was loaded";
    } catch (const nj4::ProfileSetMismatch& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Set.icc (build " + id + ")"), std::string::npos) << what;
        EXPECT_NE(what.find("Set.LUT (build 00000000000000ff)"), std::string::npos) << what;
    }
    // Zeroing the field makes the table one without an identifier. It must load even though the
    // profile beside it still has its own.
    std::fill_n(table.begin() + nj4::kInkHeaderBuildIdOffset, nj4::kInkHeaderBuildIdSize, 0);
    writeBytes(r.inkTable, table);
    EXPECT_TRUE(load());

    // The model is checked by calling CheckSameBuild directly instead of through load(). It is
    // saved and read back first, so the changed identifier has to survive the file as well.
    ForwardModel other = ForwardModel::load(r.model);
    other.setBuildId("00000000000000ff");
    other.save(r.model);
    EXPECT_THROW(nj4::CheckSameBuild(r.profile, id, r.model, ForwardModel::load(r.model).buildId()),
                 nj4::ProfileSetMismatch);
}

// Comparing whole files covers the build identifier too, so two builds from the same inputs must
// arrive at the same one.
TEST(ProfileBuild, CompilingAgainFromTheBuildRecordRewritesTheSameFiles) {
    nj4::test::TempDir dir;
    const std::string chart = nj4::test::syntheticChart({0, 50, 100});
    writeText(dir / "chart.ti3", chart);
    BuildOptions options;
    options.measurements = dir / "chart.ti3";
    options.output = dir / "P.icc";
    options.inkLimitPercent = 280;
    options.description = "Compiled again";
    options.threads = 2;
    buildProfile(options);
    const auto profile = nj4::test::readFileBytes(dir / "P.icc"), table = nj4::test::readFileBytes(dir / "P.LUT"),
               model = nj4::test::readFileBytes(dir / "P.fwd");

    BuildOptions again = rebuildOptions(dir / "P.icc");
    // Compared in normalised form, because the same path can be spelled with extra dots or
    // separators.
    EXPECT_EQ(again.measurements, (dir / "chart.ti3").lexically_normal());
    EXPECT_EQ(again.inkLimitPercent, 280);
    EXPECT_EQ(again.description, "Compiled again");
    // The first build used two threads, so equal files also show that the thread count leaves no
    // trace in the output.
    again.threads = 3;
    // With the table gone, its reappearance proves that the second build wrote it and that the
    // comparison isn't reading the old file.
    std::filesystem::remove(dir / "P.LUT");
    buildProfile(again);
    EXPECT_EQ(nj4::test::readFileBytes(dir / "P.icc"), profile);
    EXPECT_EQ(nj4::test::readFileBytes(dir / "P.LUT"), table);
    EXPECT_EQ(nj4::test::readFileBytes(dir / "P.fwd"), model);

    // Damaged measurements: the error names the file and line, the tables stay.
    std::string damaged = chart;
    damaged.replace(damaged.find("\n5 "), 3, "\n5 x");
    writeText(dir / "chart.ti3", damaged);
    try {
        // The build record itself is still readable, so the error must come from parsing the
        // chart. The build has to get through that before it touches the existing files, which the
        // two comparisons below confirm.
        buildProfile(rebuildOptions(dir / "P.icc"));
        ADD_FAILURE() << "damaged measurements compiled";
    } catch (const MeasurementError& e) {
        EXPECT_NE(std::string(e.what()).find("chart.ti3:"), std::string::npos) << e.what();
    }
    EXPECT_EQ(nj4::test::readFileBytes(dir / "P.LUT"), table);
    EXPECT_EQ(nj4::test::readFileBytes(dir / "P.icc"), profile);

    // This profile has a description but no build record, so rebuildOptions must throw before
    // there is anything to build.
    writeText(dir / "Other.icc", "[Profile Info]\nProfile_Desc=Made elsewhere\n");
    try {
        rebuildOptions(dir / "Other.icc");
        ADD_FAILURE() << "a profile without a build record";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("names no measurement file"), std::string::npos) << e.what();
    }
}
