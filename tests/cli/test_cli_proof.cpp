// `novajet4 inspect` and `novajet4 proof` on a profile built from a made-up
// printer's chart: inspect shows what a job does (the profile, its gamut
// mapping, the switches), proof reads a ripped file back into colour.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "picture_reader.h"
#include "run_command.h"
#include "synthetic_printer.h"
#include "temp_home.h"

namespace nj4::test {
namespace {

namespace fs = std::filesystem;

// One profile for the whole suite (building one takes a while, and the test
// runner starts each test in a process of its own, so inspect and proof are
// checked in one test); a fresh home and scratch folder per test.
class CliProfiled : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempDir>();  // before the build's home, which would hold it
        TempHome buildHome;
        const fs::path chart = *folder_ / "chart.ti3";
        std::ofstream(chart) << syntheticChart({0, 20, 45, 70, 100});
        fs::create_directories(*folder_ / "Profiles");
        profile_ = folder_->path() / "Profiles" / "Made Up.icc";
        const auto r = RunNovajet4({"profile", "build", chart.string(), "-o", profile_.string()}, folder_->path());
        ASSERT_EQ(r.status, 0) << r.err;
    }
    static void TearDownTestSuite() { folder_.reset(); }

    TempHome home;
    TempDir scratch;
    const fs::path& profile = profile_;

private:
    static inline std::unique_ptr<TempDir> folder_;
    static inline fs::path profile_;
};

std::string LineStarting(const std::string& text, const std::string& start) {
    const auto at = text.find("\n" + start);
    if (at == std::string::npos) return text.rfind(start, 0) == 0 ? text.substr(0, text.find('\n')) : "";
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// inspect shows the job's profile, gamut mapping and switches.
void CheckInspect(const fs::path& profile, const fs::path& scratch) {
    ASSERT_EQ(RunNovajet4({"settings", "profile", profile.string()}, scratch).status, 0);
    struct Case {
        std::string switches;
        std::string gmaEnd, switchesLine;
    };
    const Case cases[] = {
        {"", "the settings record's", "Switches: none"},
        {"disable-gma,bogus", "; disabled", "Switches: disable-gma, unknown 'bogus' (ignored)"},
    };
    std::string mappedInks, plainInks;
    for (const Case& c : cases) {
        ScopedEnv env("OSTRANDRIP_SWITCHES", c.switches);
        const auto r = RunNovajet4({"inspect", "255", "255", "0"}, scratch);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(LineStarting(r.out, "Profile :").find(profile.string()), std::string::npos) << r.out;
        const std::string gma = LineStarting(r.out, "GMA     :");
        EXPECT_EQ(gma.substr(gma.size() - c.gmaEnd.size()), c.gmaEnd) << gma;
        EXPECT_EQ(LineStarting(r.out, "Switches:"), c.switchesLine);
        (c.switches.empty() ? mappedInks : plainInks) = LineStarting(r.out, "INK     :");
        EXPECT_NE(LineStarting(r.out, "INK     :"), "INK     : 0 , 0 , 0 , 0 , 0 , 0") << r.out;
    }
    EXPECT_NE(mappedInks, plainInks);

    const auto named = RunNovajet4({"inspect", "10", "20", "30", "--profile", profile.string()}, scratch);
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_NE(LineStarting(named.out, "GMA     :").find("section GAM_0 of the profile"), std::string::npos)
        << named.out;
}

// The error map of a proof: the source's size, grey where the printer
// reaches the source colour (the grey ramp's middle), red where it cannot
// (the saturated green under the ramp's dark end), brighter for a larger
// difference.
void CheckErrorMap(const fs::path& prn, const fs::path& picture, const fs::path& scratch) {
    const fs::path map = scratch / "errors.png";
    const auto r =
        RunNovajet4({"proof", prn.string(), "--source", picture.string(), "--error-map", map.string()}, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;  // no --report: the map only
    auto reader = pictures::OpenPicture(map.string());
    ASSERT_EQ(reader->info().width, 60);
    ASSERT_EQ(reader->info().height, 40);
    ASSERT_EQ(reader->info().channels, 3);
    std::vector<std::vector<std::uint8_t>> rows(40, std::vector<std::uint8_t>(60 * 3));
    for (auto& row : rows) reader->readRow(row.data());
    const std::uint8_t* grey = &rows[10][30 * 3];
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[0], grey[2]);
    const std::uint8_t* green = &rows[30][1 * 3];
    EXPECT_GT(green[0], 0);
    EXPECT_EQ(green[1], 0);
    EXPECT_EQ(green[2], 0);
    EXPECT_GT(green[0], grey[0]);  // the unprintable green lies further from its print
}

// proof of a ripped picture against its source, and its bad arguments.
void CheckProof(const fs::path& profile, const fs::path& scratch) {
    ASSERT_EQ(RunNovajet4({"settings", "profile", profile.string()}, scratch).status, 0);
    // A grey ramp over a colour ramp, 60 x 40 pixels.
    const fs::path picture = scratch / "ramp.ppm";
    {
        std::ofstream out(picture, std::ios::binary);
        out << "P6\n60 40\n255\n";
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const char grey = char(x * 4), px[3] = {grey, y < 20 ? grey : char(200), y < 20 ? grey : char(60)};
                out.write(px, 3);
            }
    }
    const fs::path prn = scratch / "ramp.prn", proofPng = scratch / "proof.png";
    auto r = RunNovajet4({"rip", picture.string(), "--source-dpi", "100", "-o", prn.string()}, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunNovajet4({"proof", prn.string(), "-o", proofPng.string(), "--source", picture.string(), "--source-dpi",
                     "100", "--report"},
                    scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(proofPng));
    EXPECT_NE(r.out.find("source        " + picture.string() + ": 60 x 40 pixels"), std::string::npos) << r.out;
    double mean = -1;
    const std::string all = LineStarting(r.out, "all");
    ASSERT_EQ(std::sscanf(all.c_str() + all.find("mean"), "mean %lf", &mean), 1) << r.out;
    EXPECT_GE(mean, 0.0);
    EXPECT_LT(mean, 15.0) << r.out;  // the print is a proof of this picture, not of another
    EXPECT_NE(r.out.find("seen from 100 cm"), std::string::npos) << r.out;
    r = RunNovajet4({"proof", prn.string(), "--source", picture.string(), "--report", "--footprint", "9"}, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("each averaged over 9 x 9 dots"), std::string::npos) << r.out;
    CheckErrorMap(prn, picture, scratch);

    struct Bad {
        std::vector<std::string> args;
        std::string message;
    };
    const Bad bad[] = {
        {{"proof"}, "no printer file given"},
        {{"proof", prn.string()}, "nothing to do"},
        {{"proof", prn.string(), "--report", "--source-dpi", "100"}, "--source-dpi needs --source"},
        {{"proof", prn.string(), "--report", "--source", picture.string(), "--source-dpi", "50"}, "but"},
        {{"proof", picture.string(), "--report"}, "novajet4 proof:"},
        {{"proof", prn.string(), "--report", "--profile", (scratch / "none.icc").string()}, "does not exist"},
        {{"proof", prn.string(), "--report", "--viewing-distance", "0"}, "--viewing-distance takes centimetres"},
        {{"proof", prn.string(), "--report", "--viewing-distance", "50", "--footprint", "9"}, "not both"},
        {{"proof", prn.string(), "--error-map", (scratch / "map.png").string()}, "--error-map needs --source"},
    };
    for (const Bad& b : bad) {
        const auto e = RunNovajet4(b.args, scratch);
        EXPECT_EQ(e.status, 2) << b.message << ": " << e.out;
        EXPECT_NE(e.err.find(b.message), std::string::npos) << e.err;
    }
}

TEST_F(CliProfiled, InspectAndProofOfAJobOnABuiltProfile) {
    {
        SCOPED_TRACE("inspect");
        CheckInspect(profile, scratch.path());
    }
    SCOPED_TRACE("proof");
    CheckProof(profile, scratch.path());
}

}  // namespace
}  // namespace nj4::test
