// The command's colour conversions, run as a program.
#include <gtest/gtest.h>

#include "run_command.h"
#include "temp_home.h"

namespace nj4::test {
namespace {

// Each test walks a table of argument lists, runs the command once per row and checks its exit
// status and streams. The checks are non-fatal, so a bad row does not hide later ones.
TEST(CliColor, ConvertsWithSixDecimalsAndRoundTripsWhite) {
    TempHome home;
    TempDir scratch;
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The output is compared as exact text, newline included, so a tiny negative printed as
    // "-0.000000" would fail.
    const std::vector<Case> cases = {
        {{"color", "rgb2jab", "255", "255", "255"}, "100.000000 0.000000 0.000000\n"},
        {{"color", "jab2rgb", "100", "0", "0"}, "255.000000 255.000000 255.000000\n"},
    };
    for (const auto& c : cases) {
        const auto r = RunNovajet4(c.args, scratch.path());
        EXPECT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[1];
    }
}

TEST(CliColor, BadArgumentsExitTwoWithAMessage) {
    TempHome home;
    TempDir scratch;
    // One row per mistake: too few numbers, text for numbers, an unknown conversion, a profile
    // path that does not exist.
    const std::vector<std::vector<std::string>> cases = {
        {"color", "rgb2jab", "1", "2"},
        {"color", "rgb2jab", "a", "b", "c"},
        {"color", "hsv2jab", "1", "2", "3"},
        {"color", "gamut", (scratch.path() / "missing.icc").string()},
    };
    for (const auto& args : cases) {
        const auto r = RunNovajet4(args, scratch.path());
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_NE(r.err.find("novajet4 color:"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

}  // namespace
}  // namespace nj4::test
