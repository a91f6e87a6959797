// novajet4 chart, run as a program: bad arguments, pictures instead of
// prints, printer files, the ink calculator and the stored request.
#include <gtest/gtest.h>

#include <fstream>

#include "run_command.h"
#include "temp_home.h"

namespace nj4::test {
namespace {

// Width and height from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::filesystem::path& file) {
    // A PNG begins with an 8-byte signature and the 8-byte length and type of its IHDR chunk, so
    // the width is at offset 16 and the height at 20. The buffer starts out zeroed: a missing or
    // short file gives a wrong size, not random values.
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // PNG numbers are big-endian. The top byte is widened to 32 unsigned bits before the shift,
    // because a value of 128 or more would otherwise reach the sign bit of int.
    auto be = [&](int at) { return std::uint32_t(h[at]) << 24 | h[at + 1] << 16 | h[at + 2] << 8 | h[at + 3]; };
    return {be(16), be(20)};
}

TEST(CliChart, BadArgumentsExitTwoWithAMessage) {
    TempHome home;
    TempDir scratch;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The messages are parts searched for in stderr, so wording around them may change freely.
    // Status 2 stands for a command line that cannot be used; a sheet lacking its request data
    // ends with 1 instead, as tested further down.
    const Case cases[] = {
        {{"chart"}, "no chart named"},
        {{"chart", "rainbow"}, "no chart named 'rainbow'"},
        {{"chart", "test-page", "-o", "a.prn", "--queue", "q"}, "-o and --queue exclude each other"},
        {{"chart", "saved-patches"}, "saved-patches needs its argument"},
        {{"chart", "test-page", "--colour"}, "unknown option '--colour'"},
        {{"chart", "test-page", "--picture"}, "--picture needs a value"},
        {{"chart", "profile-sheet", "--request", "ZZ=1"}, "--request takes LABEL=TEXT with a sheet label"},
        {{"chart", "test-page", "--set", "Passes=nine"}, "Passes"},
    };
    for (const Case& c : cases) {
        const auto r = RunNovajet4(c.args, scratch.path());
        EXPECT_EQ(r.status, 2) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(CliChart, PicturesHaveTheChartsSizes) {
    TempHome home;
    TempDir scratch;
    struct Case {
        std::string chart;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {"test-page", 237, 192},      {"ramps", 709, 576},      {"single-ramp", 709, 68},
        {"patches-6", 793, 1080},     {"patches-5", 667, 1080}, {"combinations-cmyk", 709, 960},
        {"profile-sheet", 800, 1100},
    };
    for (const Case& c : cases) {
        const auto png = scratch.path() / (c.chart + ".png");
        // The request options matter for profile-sheet, which needs a name and an e-mail address.
        // The other charts get them too and must still succeed.
        const auto r = RunNovajet4({"chart", c.chart, "--picture", png.string(), "--request", "BN=Harbour Signs",
                                    "--request", "EM=ann@harbour.example"},
                                   scratch.path());
        ASSERT_EQ(r.status, 0) << c.chart << ": " << r.err;
        EXPECT_EQ(PngSize(png), std::make_pair(c.width, c.height)) << c.chart;
    }
}

TEST(CliChart, TestPagePrintsIntoAPrinterFile) {
    TempHome home;
    TempDir scratch;
    const auto prn = scratch.path() / "test.prn";
    const auto r = RunNovajet4({"chart", "test-page", "-o", prn.string(), "--quiet"}, scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto info = RunNovajet4({"decode", prn.string(), "--info"}, scratch.path());
    ASSERT_EQ(info.status, 0) << info.err;
    // The test page picture is 237 x 192 pixels, and each pixel becomes three dots in both
    // directions: 711 x 576.
    EXPECT_NE(info.out.find("711 x 576 dots"), std::string::npos) << info.out;
}

TEST(CliChart, InkMixtureShowsTheChannelBytes) {
    TempHome home;
    TempDir scratch;
    // The three amounts travel as one argument; no shell is involved that could split them.
    const auto r = RunNovajet4({"chart", "ink-mixture", "0 255 0"}, scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // Channel bytes run opposite to the amounts: the 255 in second place appears as M: 0, and
    // channels without ink show 255.
    EXPECT_EQ(r.out, "0,255,0 [0] \n\nC: 255\nM: 0\nY: 255\nK: 255\n\nO: 255\nG: 255\nR: 255\nB: 255\n");
    // An amount that is not a number counts as a bad argument, hence status 2.
    EXPECT_EQ(RunNovajet4({"chart", "ink-mixture", "0 x 0"}, scratch.path()).status, 2);
}

TEST(CliChart, ProfileSheetsNeedABusinessNameAndAnEmail) {
    TempHome home;
    TempDir scratch;
    const auto png = scratch.path() / "sheet.png";
    // Must run first, while no request has been stored in this home. The arguments are well
    // formed, so the refusal is status 1 and not 2.
    auto r = RunNovajet4({"chart", "custom-profile-1", "--picture", png.string()}, scratch.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("needs a business name and an e-mail address"), std::string::npos) << r.err;
    // Given once, the request is remembered for later sheets.
    r = RunNovajet4({"chart", "custom-profile-1", "--picture", png.string(), "--request", "BN=Harbour", "--request",
                     "EM=a@b.example"},
                    scratch.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // Uses another chart and passes no request, so it succeeds only if the one given above was
    // stored and is shared between the sheets.
    r = RunNovajet4({"chart", "profile-sheet", "--picture", png.string()}, scratch.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // A sheet only looked at leaves no data file behind (the cache folder
    // of a command run from the build tree is the tree's data folder).
    for (const auto& e : std::filesystem::directory_iterator(NJ4_SOURCE_DATA_DIR))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

}  // namespace
}  // namespace nj4::test
