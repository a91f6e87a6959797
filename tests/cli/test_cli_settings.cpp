#include <gtest/gtest.h>

#include "run_command.h"
#include "temp_home.h"

namespace nj4::test {
namespace {

std::string Field(const std::string& show, const std::string& name) {
    const auto at = show.find("\n" + name + "=");
    if (at == std::string::npos) return "?";
    const auto start = at + name.size() + 2;
    return show.substr(start, show.find('\n', start) - start);
}

TEST(CliSettings, SetShowAndReset) {
    TempHome home;
    TempDir scratch;
    auto r = RunNovajet4({"settings", "set", "XResolution=150", "ScreenAngles=0,15,30,45,60,75,90,7.5",
                          "UcrSettings.MaxInk=800", "GmaSettings.disabled=1", "OutputFile=/tmp/a b.prn"},
                         scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunNovajet4({"settings", "show"}, scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string show = "\n" + r.out;
    EXPECT_EQ(Field(show, "XResolution"), "150");
    EXPECT_EQ(Field(show, "ScreenAngles"), "0,15,30,45,60,75,90,7.5");
    EXPECT_EQ(Field(show, "UcrSettings.MaxInk"), "800");
    EXPECT_EQ(Field(show, "GmaSettings.disabled"), "1");
    EXPECT_EQ(Field(show, "OutputFile"), "/tmp/a b.prn");
    EXPECT_EQ(Field(show, "CustomWidth"), "902.4");
    EXPECT_EQ(RunNovajet4({"settings", "reset"}, scratch.path()).status, 0);
    EXPECT_EQ(Field("\n" + RunNovajet4({"settings", "show"}, scratch.path()).out, "XResolution"), "300");
}

TEST(CliSettings, BadArgumentsExitTwoAndChangeNothing) {
    TempHome home;
    TempDir scratch;
    ASSERT_EQ(RunNovajet4({"settings", "set", "Passes=2"}, scratch.path()).status, 0);
    const std::string before = RunNovajet4({"settings", "show"}, scratch.path()).out;
    const std::vector<std::vector<std::string>> cases = {
        {"settings", "set", "Bogus=1"},
        {"settings", "set", "Passes=4", "XResolution=abc"},
        {"settings", "set", "ScreenAngles=1,2,3"},
        {"settings", "set", "RollMedia=2"},
        {"settings", "set", "Passes"},
        {"settings", "set"},
        {"settings", "frobnicate"},
        {"paths", "set", "NoSuchDir", "/tmp"},
        {"paths", "set", "RipDir"},
        {"queues", "extra"},
    };
    for (const auto& args : cases) {
        const auto r = RunNovajet4(args, scratch.path());
        EXPECT_EQ(r.status, 2) << args[1] << " " << (args.size() > 2 ? args[2] : "");
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_EQ(RunNovajet4({"settings", "show"}, scratch.path()).out, before);
}

TEST(CliSettings, EachHomeHasItsOwnSettings) {
    TempDir scratch;
    std::string first;
    {
        TempHome home;
        ASSERT_EQ(RunNovajet4({"settings", "set", "InkSet=3"}, scratch.path()).status, 0);
        first = RunNovajet4({"settings", "show"}, scratch.path()).out;
    }
    TempHome other;
    const std::string second = RunNovajet4({"settings", "show"}, scratch.path()).out;
    EXPECT_EQ(Field("\n" + first, "InkSet"), "3");
    EXPECT_EQ(Field("\n" + second, "InkSet"), "0");
}

TEST(CliPaths, SetShowsTheFolderWithItsSeparator) {
    TempHome home;
    TempDir scratch;
    const auto folder = home.path() / "ripped";
    const auto r = RunNovajet4({"paths", "set", "ripdir", folder.string()}, scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    const std::string show = RunNovajet4({"paths", "show"}, scratch.path()).out;
    EXPECT_NE(show.find("RipDir=" + folder.string() + "/\n"), std::string::npos) << show;
}

}  // namespace
}  // namespace nj4::test
