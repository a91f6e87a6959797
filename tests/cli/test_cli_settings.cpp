/*
 * Checks how the novajet4 program saves, shows and refuses settings and folder paths. Each command
 * is a run of its own, so a value seen by a later "show" must have been stored between the runs.
 * Tests of refused input compare the complete "show" text before and after, which catches a change
 * to any field it prints. A TempHome must be alive during the runs, as it decides which saved
 * settings they use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_command.h"
#include "temp_home.h"

namespace nj4::test {
namespace {

// The search includes the newline before the name, so that X1 is not found inside UcrSettings.X1;
// callers therefore put a newline in front of the text to reach its first line. In "\nInkSet=3\n"
// the match is at 0 and the value starts at 0 + 6 + 2 = 8. A missing field gives "?", which tells
// it from an empty value.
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
    // This field was not among those set, so it must still have its default.
    EXPECT_EQ(Field(show, "CustomWidth"), "902.4");
    EXPECT_EQ(RunNovajet4({"settings", "reset"}, scratch.path()).status, 0);
    EXPECT_EQ(Field("\n" + RunNovajet4({"settings", "show"}, scratch.path()).out, "XResolution"), "300");
}

// Choosing a profile takes over what it was made with, as the settings
// dialog's "Select Profile" does; a missing profile changes nothing.
TEST(CliSettings, ProfileTakesOverTheProfilesSettings) {
    TempHome home;
    TempDir scratch;
    std::filesystem::create_directories(scratch.path() / "data" / "Profiles");
    // The stream is a temporary and closes at the end of the statement, so the profile is complete
    // before a command reads it.
    std::ofstream(scratch.path() / "data" / "Profiles" / "made.icc")
        << "[Search Info]\nProfile_Catagory=CLR\nPRN_Catagory=Novajet_4\n"
           "[PrintedSettings]\nXResolution=150\nUCR_X1=0.25\nUCR_Y1=0\nUCR_X2=1\nUCR_Y2=1\nUCR_MaxInk=700\n"
           "[GAM_0]\nDESCRIPTION=made\n";
    ScopedEnv data("OSTRANDRIP_DATA", (scratch.path() / "data").string());
    const std::string before = RunNovajet4({"settings", "show"}, scratch.path()).out;
    auto r = RunNovajet4({"settings", "profile", "missing.icc"}, scratch.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("missing.icc"), std::string::npos) << r.err;
    EXPECT_EQ(RunNovajet4({"settings", "show"}, scratch.path()).out, before);

    r = RunNovajet4({"settings", "profile", "made.icc"}, scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string show = "\n" + RunNovajet4({"settings", "show"}, scratch.path()).out;
    // The profile was given by its bare name but is saved with its full path.
    EXPECT_EQ(Field(show, "ProfileName"), (scratch.path() / "data" / "Profiles" / "made.icc").string());
    EXPECT_EQ(Field(show, "UcrSettings.MaxInk"), "700");
    EXPECT_EQ(Field(show, "UcrSettings.X1"), "0.25");
    EXPECT_EQ(Field(show, "XResolution"), "150");
}

TEST(CliSettings, BadArgumentsExitTwoAndChangeNothing) {
    TempHome home;
    TempDir scratch;
    // A saved value other than the ones tried below makes sure that "before" is not just an empty
    // store.
    ASSERT_EQ(RunNovajet4({"settings", "set", "Passes=2"}, scratch.path()).status, 0);
    const std::string before = RunNovajet4({"settings", "show"}, scratch.path()).out;
    // In the second case Passes=4 is valid and only XResolution is wrong; the assignments must be
    // taken all together or not at all. ScreenAngles needs eight values and gets three.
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
        // The first home is gone before the second is made. Both runs use the same scratch folder,
        // so InkSet=3 would show up again if settings were kept there.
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
    // The folder does not exist yet and the name is given in lower case: the command must create
    // the folder and show the name as RipDir.
    const auto r = RunNovajet4({"paths", "set", "ripdir", folder.string()}, scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    const std::string show = RunNovajet4({"paths", "show"}, scratch.path()).out;
    EXPECT_NE(show.find("RipDir=" + folder.string() + "/\n"), std::string::npos) << show;
}

}  // namespace
}  // namespace nj4::test
