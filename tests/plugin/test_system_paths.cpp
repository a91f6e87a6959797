/*
 * Checks how the program's folders are looked up, stored and replaced by defaults. DefaultPath
 * picks a folder by what exists on disk at the moment of the call, so creating a folder between
 * two calls changes the answer. SetPath creates and stores a folder; GetPath returns the stored
 * one while it exists and otherwise falls back to the default.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "novajet4/system_paths.h"
#include "platform/registry.h"
#include "temp_home.h"

namespace nj4 {
namespace {

namespace fs = std::filesystem;

class SystemPathsTest : public ::testing::Test {
protected:
    test::TempHome home;
    test::TempDir host{"nj4-host-"};
    PathDefaults defaults;
    // Declared after home, so the temporary home is in place before the user store is fetched.
    platform::RegistryStore& store = platform::RegistryStore::user();
    void SetUp() override {
        defaults.hostFolder = host.path();
        // These folders are only named here, not created; the first test depends on their absence.
        defaults.tempFolder = host / "tmp";
        defaults.cutFolder = host / "karno";
        defaults.spoolFolder = host / "spool";
    }
    std::string hostText() const { return host.path().string() + "/"; }
};

TEST_F(SystemPathsTest, DefaultsFallBackToTheHostFolder) {
    for (const auto& p : kSystemPaths) EXPECT_EQ(DefaultPath(p.value, defaults), hostText()) << p.value;
    // The karno folder is left out on purpose, so CutDir first resolves to Cutfiles. Once karno
    // exists it takes precedence.
    for (const char* sub :
         {"Documents", "Images", "Layers", "Profiles", "Data", "Cache", "Ripped", "Cutfiles", "tmp", "spool"})
        fs::create_directories(host / sub);
    const std::pair<const char*, std::string> cases[] = {
        {"DocumentDir", hostText() + "Documents/"}, {"ImageDir", hostText() + "Images/"},
        {"EMFDir", hostText() + "Layers/"},         {"ProfileDir", hostText() + "Profiles/"},
        {"DataDir", hostText() + "Data/"},          {"CacheDir", hostText() + "Cache/"},
        {"TempDir", hostText() + "tmp/"},           {"RipDir", hostText() + "Ripped/"},
        {"CutDir", hostText() + "Cutfiles/"},       {"SpoolDir", hostText() + "spool/"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(DefaultPath(name, defaults), expected) << name;
    fs::create_directories(host / "karno");
    EXPECT_EQ(DefaultPath("CutDir", defaults), (host / "karno").string());  // without a separator
    EXPECT_EQ(GetPath("CutDir", store, defaults), (host / "karno").string() + "/");
}

TEST_F(SystemPathsTest, SetAddsTheSeparatorAndCreatesTheFolder) {
    // Neither level exists yet, so SetPath has to create the parent as well.
    const fs::path target = host / "new" / "deeper";
    EXPECT_EQ(SetPath("RipDir", target.string(), store), target.string() + "/");
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(GetPath("RipDir", store, defaults), target.string() + "/");
}

TEST_F(SystemPathsTest, DeletedOrUncreatableFolderReadsAsTheDefault) {
    const fs::path target = host / "gone";
    SetPath("ImageDir", target.string(), store);
    // The stored value remains, but its folder is gone. Images does not exist under the host
    // either, so the default is the host folder itself.
    fs::remove(target);
    EXPECT_EQ(GetPath("ImageDir", store, defaults), hostText());

    // A plain file stands where a parent folder would be needed, so the folder cannot be created.
    const fs::path blocker = host / "file";
    { std::ofstream(blocker) << "x"; }
    EXPECT_EQ(SetPath("DataDir", (blocker / "sub").string(), store), "");
    EXPECT_EQ(store.readString("\\software\\OstrandRip", "DataDir").value_or("?"), "");
    EXPECT_EQ(GetPath("DataDir", store, defaults), hostText());
}

}  // namespace
}  // namespace nj4
