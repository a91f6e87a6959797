/*
 * Builds separation tables, 65 points a side, from small profiles written to a temporary folder
 * and compares their bytes with values worked out by hand or by running the colour chain for a
 * single colour. The TableBuild fixture joins the steps: useProfile writes the profile and points
 * the job at it, prepare sizes the rows and builds or loads the tables, and entry reads one grid
 * point back. The colour core, profile state, gamut settings and cache folder last for a whole
 * test, so a later prepare call meets what an earlier one left, above all its cache file.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <memory>

#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/separation/separation_rows.h"
#include "Drivers/separation/spot_color.h"
#include "Drivers/separation/table_builder.h"
#include "platform/ui.h"
#include "profile_fixture.h"
#include "temp_home.h"

namespace nj4 {
namespace {

// Keeps the calls in order, so a test can compare the sequence of steps and not only their number.
// lastPosition starts at -1 to tell no call from position 0.
struct RecordingProgress : TableBuildProgress {
    std::vector<std::string> captions;
    std::vector<int> steps;
    int lastPosition = -1;
    int ends = 0;
    void begin(const std::string& c) override { captions.push_back(c); }
    void position(int p) override { lastPosition = p; }
    void step(int s) override { steps.push_back(s); }
    void end() override { ++ends; }
};

// Cyan halved, yellow reversed, orange constant 7, black generation identity.
test::TestProfile curvedProfile(test::InkTableFill inks) {
    // Curves act on inverted ink bytes, so no ink does not stay 255 on these: cyan gives 255 / 2 =
    // 127 and yellow 255 - 255 = 0. The three curves differ, so one applied to the wrong channel
    // shows.
    test::TestProfile p;
    p.inks = std::move(inks);
    for (int v = 0; v < 256; ++v) {
        p.inkCurves[CurveCyan][v] = static_cast<std::uint8_t>(v / 2);
        p.inkCurves[CurveYellow][v] = static_cast<std::uint8_t>(255 - v);
        p.inkCurves[CurveOrange][v] = 7;
    }
    return p;
}

// Values are ink amounts, 255 for full ink, in the order black, cyan, magenta, yellow and two
// extra inks.
std::array<std::uint8_t, 6> constantInks(int, int, int) { return {100, 200, 200, 200, 0, 0}; }
// Each channel depends on the grid point in its own way, so a swapped axis or channel changes the
// result.
std::array<std::uint8_t, 6> varyingInks(int i, int j, int k) {
    const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    return {b(i * 3), b(j * 3), b(k * 3), b(i + j + k), b(4 * i), b(255 - 2 * k)};
}

class TableBuild : public ::testing::Test {
protected:
    void SetUp() override {
        ui = std::make_shared<platform::ScriptedUi>();
        job.ucr = UcrSettings{0.0, 1.0, 1.0, 0.5, 510, 1};  // GcrAmount 0.5, limit two full inks
        job.hostProgramFolder = dir.path();
        job.cacheFolder = dir / "cache";
        job.tempDir = dir.path();
        job.freeSpace = [](const std::filesystem::path&) { return std::optional<std::uint64_t>(1ull << 40); };
        job.ui = ui.get();
        job.progress = &progress;
        job.threads = 3;
    }
    void useProfile(const test::TestProfile& p) {
        job.profileName = test::WriteTestProfile(dir.path(), "test.icc", p).string();
    }
    TableBuildResult prepare(int dataType, int inks) {
        PrepareSeparationRows(s, 16, 16, inks);
        return PrepareSeparationTables(s, profile, *core, job, gma, dataType, inks);
    }
    // The whole chain for one colour on a core of its own.
    GridInks reference(double c1, double c2, double c3, bool lab, bool gmaOff = false) {
        // A second core and profile state keep this calculation from leaning on anything the
        // tested build left loaded.
        auto refCore = std::make_unique<ColourCore>();
        ProfileState refProfile;
        LoadProfile(refProfile, *refCore, job.profileName, true, 0.0, job.hostProgramFolder);
        GmaSettings g = gma;
        // Spot colours are converted with gamut mapping off whatever the job says; other callers
        // keep the job's own flag.
        g.disabled = gmaOff ? 1 : g.disabled;
        ApplyGmaSettings(*refCore, g);
        const Inks a = ColorToInks(*refCore, c1, c2, c3, lab);
        int K = a[0], C = a[1], M = a[2], Y = a[3], e4 = a[4], e5 = a[5], e6 = 255, e7 = 255;
        // The order counts: black generation moves ink between the channels and the limit then
        // looks at the new total. Both work on ink amounts, while the curves take the inverted
        // bytes, so the subtraction has to stand between them.
        GenerateBlack(refProfile.curves, job.ucr, C, M, Y, K);
        LimitTotalInk(job.ucr, C, M, Y, K, e4, e5);
        for (int* v : {&C, &M, &Y, &K, &e4, &e5}) *v = 255 - *v;
        ApplyInkCurves(refProfile.curves, C, M, Y, K, e4, e5, e6, e7);
        const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
        return {b(K), b(C), b(M), b(Y), b(e4), b(e5), 255, 255};
    }
    GridInks entry(int i, int j, int k) const {
        GridInks g{};
        // Channels the tables lack read as no ink, so a build with 4 or 6 inks can be compared
        // with an eight-channel expectation.
        g.fill(255);
        for (int n = 0; n < s.SeparationInks; ++n) g[n] = s.SeparationTable[n][GridIndex(i, j, k)];
        return g;
    }
    std::size_t cacheFiles() const {
        std::error_code ec;
        std::size_t n = 0;
        // A folder that was never created sets ec and counts as zero files instead of throwing.
        for (std::filesystem::directory_iterator it(dir / "cache", ec), end; !ec && it != end; ++it) ++n;
        return n;
    }

    test::TempDir dir;
    std::shared_ptr<platform::ScriptedUi> ui;
    RecordingProgress progress;
    TableJob job;
    GmaSettings gma = DefaultGmaSettings();
    std::unique_ptr<ColourCore> core = std::make_unique<ColourCore>();
    ProfileState profile;
    SeparationState s;
};

TEST_F(TableBuild, ConstantInkTableGivesTheHandComputedBytes) {
    useProfile(curvedProfile(constantInks));
    // K 100 -> kb 50, rest 62; colours round(200 * 205/255) + 50 = 211;
    // limit 510 - 62 = 448 of 633 -> 149; rows 106 and 193; then the curves.
    const GridInks inside = {193, 53, 106, 149, 7, 255, 255, 255};
    // White does not use the ink table; it is 255 sent through the curves: cyan 127, yellow 0,
    // orange 7. The inside bytes take the same curves: cyan 106 / 2 = 53 and yellow 255 - 106 =
    // 149.
    const GridInks white = {255, 127, 255, 0, 7, 255, 255, 255};
    for (const int type : {kInputRgb, kInputLab}) {
        const TableBuildResult r = prepare(type, 8);
        EXPECT_TRUE(r.built);
        EXPECT_FALSE(r.warned);
        EXPECT_EQ(entry(10, 20, 30), inside) << type;
        // Lab has one white point, L 100 with a and b zero: index 32 is 4 * 32 - 128 = 0.
        EXPECT_EQ(entry(64, 32, 32), type == kInputLab ? white : inside) << type;
        // RGB white begins at index 63 on all three axes, because a row lookup of 255 reads point
        // 255 / 4 = 63; if only 64 were white, blank paper would take ink. One axis at 62 is an
        // ordinary colour.
        EXPECT_EQ(entry(63, 64, 63), type == kInputLab ? inside : white) << type;
        EXPECT_EQ(entry(64, 64, 64), type == kInputLab ? inside : white) << type;
        EXPECT_EQ(entry(62, 64, 64), inside) << type;
    }
    EXPECT_FALSE(core->inks.valid) << "the profile is reloaded without its table";
    EXPECT_TRUE(profile.curves.loaded);
}

TEST_F(TableBuild, GridPointsFollowTheWholeColourChain) {
    useProfile(curvedProfile(varyingInks));
    gma.contrast = 0.3;
    const int points[][3] = {{0, 0, 0}, {10, 40, 60}, {64, 0, 32}, {33, 33, 33}, {5, 64, 20}};

    prepare(kInputRgb, 6);
    for (const auto& p : points) {
        if (p[0] >= 63 && p[1] >= 63 && p[2] >= 63) continue;
        const auto c = [](int g) { return std::min(4 * g, 255); };
        EXPECT_EQ(entry(p[0], p[1], p[2]), reference(c(p[0]), c(p[1]), c(p[2]), false))
            << p[0] << "," << p[1] << "," << p[2];
    }
    // A row through the tables: blue, green, red planes.
    const std::uint8_t blue[] = {240}, green[] = {160}, red[] = {40};
    // One pixel has no carry before it: red 40, green 160 and blue 240 read points 10, 40 and 60
    // exactly.
    SeparateRow(s, blue, green, red, nullptr, 1);
    for (int n = 0; n < 6; ++n) EXPECT_EQ(s.SeparationRows[n][0], entry(10, 40, 60)[n]) << n;

    prepare(kInputLab, 6);
    for (const auto& p : points) {
        if (p[0] == 64 && p[1] == 32 && p[2] == 32) continue;
        // The lightness is an integer division, so point 10 stands for 1000 / 64 = 15 and not
        // 15.6; a and b run from -128 in steps of 4.
        EXPECT_EQ(entry(p[0], p[1], p[2]), reference(100 * p[0] / 64, 4 * p[1] - 128, 4 * p[2] - 128, true))
            << p[0] << "," << p[1] << "," << p[2];
    }
}

TEST_F(TableBuild, WorkerThreadsBuildTheSameTablesAsOne) {
    useProfile(curvedProfile(varyingInks));
    // With the cache on, the second build would load the first one's file and the comparison would
    // prove nothing.
    job.switches.NoTableCache = true;
    job.threads = 1;
    prepare(kInputRgb, 6);
    const auto sequential = s.SeparationTable;
    const std::vector<int> sequentialSteps = progress.steps;
    progress.steps.clear();
    job.threads = 4;
    prepare(kInputRgb, 6);
    for (int n = 0; n < 6; ++n) EXPECT_EQ(s.SeparationTable[n], sequential[n]) << n;
    // One step for each of the 65 grid points along an axis. Workers may finish in a varying
    // order, yet the steps have to arrive as 0 to 64, just as with one thread.
    std::vector<int> all(65);
    for (int n = 0; n < 65; ++n) all[n] = n;
    EXPECT_EQ(sequentialSteps, all);
    EXPECT_EQ(progress.steps, all);
    EXPECT_EQ(progress.lastPosition, 100);
}

TEST_F(TableBuild, CacheRoundTripsAndADamagedFileIsRebuilt) {
    useProfile(curvedProfile(varyingInks));
    const TableBuildResult first = prepare(kInputRgb, 6);
    ASSERT_TRUE(first.built && first.cacheWritten) << first.cacheError;
    EXPECT_EQ(first.cacheFile,
              TableCacheName(TableCacheChecksum(job.profileName, gma, job.ucr, 6, kInputRgb, false, job.profileName),
                             job.cacheFolder));
    EXPECT_EQ(std::filesystem::file_size(first.cacheFile), 6 * kTableBytes);
    const auto built = s.SeparationTable;
    EXPECT_EQ(progress.captions, std::vector<std::string>{kBuildingTablesCaption});

    const TableBuildResult second = prepare(kInputRgb, 6);
    EXPECT_TRUE(second.fromCache);
    EXPECT_FALSE(second.built);
    EXPECT_EQ(progress.captions.size(), 1u) << "no progress window for a cache load";
    for (int n = 0; n < 6; ++n) EXPECT_EQ(s.SeparationTable[n], built[n]) << n;

    // The name still matches, so only the file itself can reveal the damage. The rebuild replaces
    // it under the same name, which is why one file remains.
    std::filesystem::resize_file(first.cacheFile, 1000);
    const TableBuildResult third = prepare(kInputRgb, 6);
    EXPECT_TRUE(third.built);
    EXPECT_EQ(std::filesystem::file_size(first.cacheFile), 6 * kTableBytes);
    EXPECT_EQ(s.SeparationTable[3], built[3]);
    EXPECT_EQ(cacheFiles(), 1u);
}

TEST_F(TableBuild, EveryInputOfTheTablesChangesTheCacheName) {
    test::TestProfile p = curvedProfile(constantInks);
    useProfile(p);
    const std::filesystem::path file = job.profileName;
    const auto name = [&](const GmaSettings& g, const UcrSettings& u, int inks, int type, bool def) {
        return TableCacheChecksum(job.profileName, g, u, inks, type, def, file);
    };
    const std::uint32_t base = name(gma, job.ucr, 6, kInputRgb, false);
    EXPECT_EQ(base, name(gma, job.ucr, 6, kInputRgb, false)) << "same inputs, same name";

    // One input at a time is changed against the base, and each change has to reach the checksum;
    // an input left out would let a job load tables made for other settings.
    std::vector<std::uint32_t> names = {base};
    GmaSettings g = gma;
    g.anchors[11].params[9] = 0.5;
    names.push_back(name(g, job.ucr, 6, kInputRgb, false));
    UcrSettings u = job.ucr;
    u.Mode = 0;
    names.push_back(name(gma, u, 6, kInputRgb, false));
    names.push_back(name(gma, job.ucr, 4, kInputRgb, false));
    names.push_back(name(gma, job.ucr, 6, kInputLab, false));
    names.push_back(name(gma, job.ucr, 6, 0, false));
    names.push_back(name(gma, job.ucr, 6, kInputRgb, true));
    names.push_back(TableCacheChecksum(job.profileName + "x", gma, job.ucr, 6, kInputRgb, false, file));

    // The same profile name rebuilt with other contents, then its ink table.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    // A time stamp moved by five seconds gives a new name with the profile's bytes unchanged.
    names.push_back(name(gma, job.ucr, 6, kInputRgb, false));
    const auto table = InkTablePathForProfile(file);
    test::WriteInkTable(table, varyingInks);
    std::filesystem::last_write_time(table, std::filesystem::last_write_time(table) + std::chrono::seconds(5));
    names.push_back(name(gma, job.ucr, 6, kInputRgb, false));

    // Sorting puts equal checksums side by side, so one pass finds a duplicate between any two.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "every change gives another name";
}

TEST_F(TableBuild, PaddingAndUnusedTextBytesLeaveTheCacheNameAlone) {
    useProfile(curvedProfile(constantInks));
    const std::filesystem::path file = job.profileName;
    GmaSettings clean = gma;
    clean.description.set("Poster");
    clean.anchors[3].name.set("Teal");
    // The same record with every byte outside its fields scribbled over: the
    // gaps between fields, the tail and the characters past each text's length.
    GmaSettings scribbled = clean;
    // Writing through raw bytes reaches the padding, which assignment to the fields cannot. The
    // checksum has to go by the fields, as padding can hold leftovers of memory and would give
    // equal settings different names.
    auto* bytes = reinterpret_cast<std::uint8_t*>(&scribbled);
    const auto scribble = [&](std::size_t from, std::size_t to) { std::memset(bytes + from, 0xA5, to - from); };
    scribble(offsetof(GmaSettings, description) + sizeof scribbled.description, offsetof(GmaSettings, intent));
    scribble(offsetof(GmaSettings, method) + sizeof scribbled.method, offsetof(GmaSettings, value0));
    scribble(offsetof(GmaSettings, disabled) + sizeof scribbled.disabled, sizeof scribbled);
    std::memset(scribbled.description.chars + scribbled.description.length, 'x',
                sizeof scribbled.description.chars - scribbled.description.length);
    for (GmaHueAnchor& a : scribbled.anchors)
        std::memset(a.name.chars + a.name.length, 'x', sizeof a.name.chars - a.name.length);
    // Makes sure the two records really differ in memory; without it, equal names could mean that
    // nothing was scribbled.
    ASSERT_NE(std::memcmp(&clean, &scribbled, sizeof clean), 0);

    const auto name = [&](const GmaSettings& g) {
        return TableCacheChecksum(job.profileName, g, job.ucr, 6, kInputRgb, false, file);
    };
    EXPECT_EQ(name(clean), name(scribbled));
    scribbled.anchors[3].name.set("Tea");
    EXPECT_NE(name(clean), name(scribbled)) << "the texts themselves still count";
}

TEST_F(TableBuild, DisableCachedLutNeitherReadsNorWrites) {
    useProfile(curvedProfile(constantInks));
    const TableBuildResult cached = prepare(kInputRgb, 4);
    ASSERT_TRUE(cached.cacheWritten);
    // The planted file has the right name and size, so a build that looked at the cache would take
    // it and show 0x11.
    std::filesystem::resize_file(cached.cacheFile, 4 * kTableBytes);
    { std::ofstream(cached.cacheFile, std::ios::binary) << std::string(4 * kTableBytes, '\x11'); }
    const auto stamp = std::filesystem::last_write_time(cached.cacheFile);

    job.switches.NoTableCache = true;
    const TableBuildResult r = prepare(kInputRgb, 4);
    EXPECT_TRUE(r.built);
    EXPECT_TRUE(r.cacheFile.empty());
    EXPECT_NE(s.SeparationTable[0][GridIndex(1, 2, 3)], 0x11);
    EXPECT_EQ(cacheFiles(), 1u);
    EXPECT_EQ(std::filesystem::last_write_time(cached.cacheFile), stamp);
}

// Without a profile there is no ink table: rather than separating every
// colour to no ink (a blank page), the job gets the plain default
// separation, as with the "Default Profile" switch.
TEST_F(TableBuild, MissingProfileWarnsAndBuildsTheDefaultSeparation) {
    for (const std::string& name : {(dir / "absent.icc").string(), std::string()}) {
        job.profileName = name;
        const TableBuildResult r = prepare(kInputRgb, 4);
        EXPECT_TRUE(r.warned && r.built) << name;
        ASSERT_FALSE(ui->questions().empty());
        EXPECT_EQ(ui->questions().back().kind, platform::MessageKind::Warning);
        EXPECT_EQ(ui->questions().back().text, kNoProfileWarning);
        // Red 0, green and blue 252: full cyan, a trace of magenta and yellow.
        EXPECT_EQ(entry(0, 63, 63), (GridInks{255, 0, 252, 252, 255, 255, 255, 255})) << name;
        EXPECT_EQ(entry(64, 64, 64), (GridInks{255, 255, 255, 255, 255, 255, 255, 255})) << "white stays white";
    }
}

TEST_F(TableBuild, ABareNameInTheProfilesFolderDrawsNoWarning) {
    // dir is the job's host program folder, and a bare name is found in its Profiles subfolder.
    std::filesystem::create_directories(dir / "Profiles");
    test::WriteTestProfile(dir / "Profiles", "bare.icc", curvedProfile(constantInks));
    job.profileName = "bare.icc";
    const TableBuildResult r = prepare(kInputRgb, 4);
    EXPECT_FALSE(r.warned);
    EXPECT_TRUE(ui->questions().empty());
    EXPECT_EQ(entry(10, 20, 30)[0], 193) << "and it is the profile that separates";
}

// A missing table is no error; one that exists but does not load gives the
// same no-ink separation and a warning that says why.
TEST_F(TableBuild, MissingOrDamagedInkTableGivesNoInkAndOnlyTheDamagedOneWarns) {
    for (const bool missing : {true, false}) {
        // Written anew on each pass, since the pass before has removed the ink table.
        useProfile(curvedProfile(constantInks));
        const auto table = InkTablePathForProfile(job.profileName);
        if (missing)
            std::filesystem::remove(table);
        else
            std::filesystem::resize_file(table, 777);
        const std::size_t questionsBefore = ui->questions().size();
        const TableBuildResult r = prepare(kInputRgb, 4);
        // warned stays false in both passes: trouble with the ink table does not set it, even when
        // a message is shown.
        EXPECT_FALSE(r.warned);
        EXPECT_TRUE(r.built);
        // No ink sent through the curves: cyan 127 and yellow 0. Channel 4 is 255 and not orange's
        // 7, as only four tables exist.
        EXPECT_EQ(entry(5, 5, 5), (GridInks{255, 127, 255, 0, 255, 255, 255, 255})) << missing;
        if (missing) {
            EXPECT_EQ(ui->questions().size(), questionsBefore);
        } else {
            ASSERT_EQ(ui->questions().size(), questionsBefore + 1);
            EXPECT_EQ(ui->questions().back().kind, platform::MessageKind::Warning);
            EXPECT_EQ(ui->questions().back().text.rfind("The profile's ink table could not be used: ", 0), 0u);
            EXPECT_NE(ui->questions().back().text.find(table.filename().string()), std::string::npos)
                << ui->questions().back().text;
        }
    }
}

TEST_F(TableBuild, DamagedGamutBoundaryFailsTheBuildAndLeavesNoTableLoaded) {
    test::TestProfile p = curvedProfile(constantInks);
    p.withGamut = false;
    p.extra = "[GBD]\nCOUNT=1\n0=AAAA\n";
    useProfile(p);
    EXPECT_THROW(prepare(kInputRgb, 4), std::exception);
    // The ink table must not stay valid in the shared core after the exception, or the next job
    // could use what the failed one left.
    EXPECT_FALSE(core->inks.valid);
    EXPECT_EQ(progress.ends, 0);

    useProfile(curvedProfile(constantInks));
    EXPECT_TRUE(prepare(kInputRgb, 4).built) << "the next job is not affected";
    EXPECT_EQ(entry(10, 20, 30)[0], 193);
}

TEST_F(TableBuild, TooLittleSpaceOrAnUnwritableCacheLetsTheJobGoOn) {
    useProfile(curvedProfile(constantInks));
    // 1000 bytes cannot hold four tables, so the cache is skipped and no file is left behind.
    job.freeSpace = [](const std::filesystem::path&) { return std::optional<std::uint64_t>(1000); };
    TableBuildResult r = prepare(kInputRgb, 4);
    EXPECT_TRUE(r.built);
    EXPECT_FALSE(r.cacheWritten);
    EXPECT_EQ(cacheFiles(), 0u);

    job.freeSpace = nullptr;
    job.tempDir = "/";
    std::ofstream(dir / "blocked") << "x";
    // A plain file stands where the folder should be, so the cache cannot be written there, and
    // the ample free space reported next rules out the other cause. The failure goes into
    // cacheError while the tables in memory stay usable.
    job.cacheFolder = dir / "blocked";
    job.freeSpace = [](const std::filesystem::path&) { return std::optional<std::uint64_t>(1ull << 40); };
    r = prepare(kInputRgb, 4);
    EXPECT_TRUE(r.built);
    EXPECT_FALSE(r.cacheWritten);
    EXPECT_FALSE(r.cacheError.empty());
    EXPECT_EQ(entry(10, 20, 30)[0], 193);
}

TEST_F(TableBuild, SwitchesAndDirectInksDecideWhatIsBuilt) {
    useProfile(curvedProfile(constantInks));
    // Direct ink codes already name their inks, so no tables are built, and their absence is no
    // cause for a warning.
    TableBuildResult r = prepare(kInputDirectInk, 4);
    EXPECT_FALSE(s.hasTables());
    EXPECT_FALSE(r.warned);
    EXPECT_EQ(s.InputType, kInputDirectInk);

    job.switches.ForceGmaOff = true;
    prepare(kInputRgb, 4);
    EXPECT_EQ(gma.disabled, 1) << "stays set in the job's record";

    // The switch leaves the profile's curves in force, so yellow 252 comes out as 255 - 252 = 3,
    // where a job without a profile keeps 252.
    job.switches.UseDefaultSeparation = true;
    r = prepare(kInputRgb, 4);
    EXPECT_TRUE(r.warned);
    // Red 0, green and blue 252: the complement is full cyan and a trace of magenta and yellow.
    EXPECT_EQ(entry(0, 63, 63), (GridInks{255, 0, 252, 3, 255, 255, 255, 255}));
}

TEST_F(TableBuild, SpotColourRewritesTheReachedGridPointsOnly) {
    useProfile(curvedProfile(varyingInks));
    job.switches.NoTableCache = true;
    const TableJob before = job;
    SeparationState none;
    // The profile staying unloaded shows that an empty state returns before any profile work.
    InsertSpotColor(none, profile, *core, job, gma, 10, 10, 10, 2, 50, 20, -20);  // no tables: nothing
    EXPECT_FALSE(profile.ProfileLoaded);

    prepare(kInputRgb, 6);
    const auto tables = s.SeparationTable;
    const GridInks spot = reference(50, 20, -20, true, true);
    // The low end is rounded down to a grid point and the high end up: 97 / 4 gives 24 and 103 / 4
    // gives 26. The upper neighbour matters because a carry can lift a lookup to it, as 3 + 1 = 4
    // reads point 1. Ranges are cut off at 0 and 255.
    InsertSpotColor(s, profile, *core, job, gma, 10, 10, 10, 2, 50, 20, -20);  // values 8..12 reach points 2, 3
    InsertSpotColor(s, profile, *core, job, gma, 0, 255, 100, 3, 50, 20,
                    -20);  // 0..3 -> 0, 1; 252..255 -> 63, 64; 97..103 -> 24..26
    EXPECT_EQ(gma.disabled, 0) << "the disable flag is restored";
    EXPECT_FALSE(core->inks.valid);

    const auto reached = [](int i, int j, int k) {
        const bool first = i >= 2 && i <= 3 && j >= 2 && j <= 3 && k >= 2 && k <= 3;
        const bool second = i <= 1 && j >= 63 && k >= 24 && k <= 26;
        return first || second;
    };
    int changed = 0;
    for (int i = 0; i < 65; ++i)
        for (int j = 0; j < 65; ++j)
            for (int k = 0; k < 65; ++k) {
                if (reached(i, j, k)) {
                    ASSERT_EQ(entry(i, j, k), spot) << i << "," << j << "," << k;
                    ++changed;
                } else {
                    ASSERT_EQ(s.SeparationTable[0][GridIndex(i, j, k)], tables[0][GridIndex(i, j, k)]);
                }
            }
    // The first box has 2 * 2 * 2 points and the second 2 * 2 * 3; they do not overlap, as i is at
    // least 2 in one and at most 1 in the other.
    EXPECT_EQ(changed, 8 + 12);
}

}  // namespace
}  // namespace nj4
