/*
 * Checks how TPluginObject loads a driver library, binds its entry points and reports what it did
 * to a PluginDebugLog. The cases go from no library, through a library that is loaded but not
 * valid, to the real driver, whose log is compared line by line. In the states that are not valid,
 * calls on the object still work and return 0. The last tests cover the log's own rules and the
 * counted string argument.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "hosts/loader/plugin_object.h"
#include "temp_home.h"
#include "tests/support/file_contents.h"

namespace nj4 {
namespace {

TEST(LoaderTest, MissingOrEmptyNameLoadsNothing) {
    for (const std::string& name : {std::string(), std::string("/nonexistent/Novajet_4.so")}) {
        TPluginObject p(name);
        EXPECT_FALSE(p.loaded()) << name;
        EXPECT_FALSE(p.valid()) << name;
        EXPECT_EQ(p.SetDatatype(15, "1"), 0) << name;
        EXPECT_TRUE(p.fileName().empty());
    }
}

TEST(LoaderTest, LibraryWithoutQueryPrinterIsLoadedButNotValid) {
    TPluginObject p(NJ4_NOT_A_DRIVER_PATH);
    EXPECT_TRUE(p.loaded());
    EXPECT_FALSE(p.valid());
    EXPECT_EQ(p.SetDatatype(15, "1"), 0);
    // The library does export Plugin_Status, so the null pointer shows that binding depends on
    // Query_Printer being found.
    EXPECT_EQ(p.Plugin_Status, nullptr);  // nothing else is bound
}

TEST(LoaderTest, DriverLibraryBindsAllNamesAndLogsWhatItDoes) {
    test::TempHome home;
    PluginDebugLog log;
    log.enable(home.path() / "debug.log");
    {
        // The inner block destroys p before the log is read, which adds the last two expected
        // lines.
        TPluginObject p(NJ4_PLUGIN_PATH, 4711, &log);
        ASSERT_TRUE(p.valid()) << p.error();
        EXPECT_EQ(p.boundCount(), 32);
        EXPECT_EQ(p.SetDatatype(15, "2"), 1);
        EXPECT_EQ(p.SetDatatype(15, "two"), 0);
    }
    const std::string text = nj4::test::readFileText(home.path() / "debug.log");
    std::istringstream lines(text);
    std::vector<std::string> got;
    for (std::string l; std::getline(lines, l);) got.push_back(l);
    ASSERT_EQ(got.size(), 9u) << text;
    EXPECT_EQ(got[0], std::string(" Create Plugin: ") + NJ4_PLUGIN_PATH);
    EXPECT_EQ(got[1].rfind(" LoadLib: ", 0), 0u);
    EXPECT_EQ(got[2], " Valid");
    EXPECT_EQ(got[3].rfind("-@Initialize_Plugin= ", 0), 0u);
    EXPECT_EQ(got[3].size(), std::string("-@Initialize_Plugin= ").size() + 8);
    // The 4711 is the constructor's second argument; destruction sets the same datatype to 0.
    EXPECT_EQ(got[4], "PI: SET DATATYPE 23 4711");
    EXPECT_EQ(got[5], "PI: SET DATATYPE 15 2");
    // A refused value is logged all the same.
    EXPECT_EQ(got[6], "PI: SET DATATYPE 15 two");
    EXPECT_EQ(got[7], "PI: DESTROY");
    EXPECT_EQ(got[8], "PI: SET DATATYPE 23 0");
}

TEST(LoaderTest, DebugLogRuleAndFailure) {
    test::TempHome home;
    PluginDebugLog log;
    log.write("ignored while disabled");
    log.enable(home.path() / "debug.log");
    // A lone "-" is written as a rule of 49 dashes.
    log.write("-");
    EXPECT_EQ(nj4::test::readFileText(home.path() / "debug.log"), std::string(49, '-') + "\n");
    log.enable(home.path() / "no-such-folder" / "debug.log");
    log.write("lost");
    EXPECT_FALSE(log.enabled());
}

TEST(LoaderTest, CountedArgument) {
    const CountedArg a("abc");
    EXPECT_EQ(a.bytes[0], 3);
    EXPECT_EQ(a.str(), "abc");
    // One length byte caps the text at 255 characters.
    EXPECT_EQ(CountedArg(std::string(300, 'x')).bytes[0], 255);
}

}  // namespace
}  // namespace nj4
