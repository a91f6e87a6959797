/*
 * Runs the platform layer against the real system: environment variables are really changed,
 * folders and files are made under temporary directories, and the results are compared with stat,
 * /proc and the file contents. Variables changed through EnvGuard are put back when the guard goes
 * out of scope. The host program folder is state of the whole process, so the test that sets it
 * clears it before and after.
 */
#include "platform/system.h"

#include "temp_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

using namespace nj4::platform;

namespace {

// Sets or clears environment variables for the life of the object.
class EnvGuard {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string because the pointer from getenv may not survive
        // the setenv that follows; nullopt records that the variable was unset.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvGuard() {
        // Undone newest first, so a name set twice ends with its first saved value, the one from
        // before the guard.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? ::setenv(it->first.c_str(), it->second->c_str(), 1) : ::unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(System, UserFolderFollowsTheEnvironmentAndIsCreatedPrivate) {
    nj4::test::TempDir dir;
    // Variables as folders under `dir`; nullptr = unset.
    struct Case {
        const char* home;
        const char* xdg;
        const char* userHome;
        const char* expected;
    };
    // The explicit folder wins and is used as it stands; the other two get a subfolder. In the
    // third row empty strings count as unset, so HOME decides.
    const Case cases[] = {
        {"explicit", "x", "h", "explicit"},
        {nullptr, "xdg", "h", "xdg/ostrandrip"},
        {"", "", "h", "h/.config/ostrandrip"},
    };
    for (const Case& c : cases) {
        EnvGuard env;
        // Null and empty both come out as "" here; the null test in the env.set calls below keeps
        // unset apart from empty.
        const auto under = [&](const char* v) { return v && *v ? (dir / v).string() : std::string(v ? v : ""); };
        const std::string home = under(c.home), xdg = under(c.xdg), userHome = under(c.userHome);
        env.set("OSTRANDRIP_HOME", c.home ? home.c_str() : nullptr);
        env.set("XDG_CONFIG_HOME", c.xdg ? xdg.c_str() : nullptr);
        env.set("HOME", userHome.c_str());
        const auto folder = userFolder();
        EXPECT_EQ(folder, dir / c.expected);
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
        // The mask drops the file type bits and leaves the permissions: owner only.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
}

TEST(System, TicksAreMillisecondsAndMoveForward) {
    const std::uint32_t a = tickCount();
    ::usleep(20000);
    const std::uint32_t elapsed = tickCount() - a;  // unsigned difference survives the wrap
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 60000u);
}

TEST(System, FoldersAndFreeSpace) {
    nj4::test::TempDir dir;
    const auto deep = dir / "a/b/c";
    EXPECT_FALSE(folderExists(deep));
    EXPECT_TRUE(createFolders(deep));
    EXPECT_TRUE(folderExists(deep));
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(folderExists(dir / "file"));
    // A regular file stands in the path, so no folder can be made below it.
    EXPECT_FALSE(createFolders(dir / "file" / "sub"));
    // Asserted first because the next line dereferences the result.
    ASSERT_TRUE(freeSpace(dir.path()));
    EXPECT_GT(*freeSpace(dir.path()), 0u);
    EXPECT_FALSE(freeSpace(dir / "missing"));
    EXPECT_EQ(tempFolder().string().back(), '/');
}

TEST(System, HostProgramFolderComesFromTheHostThenTheEnvironmentThenTheExecutable) {
    EnvGuard env;
    env.set("OSTRANDRIP_DATA", nullptr);
    // An empty path means no host folder, which lets the lookup fall through to the variable and
    // then to the executable.
    setHostProgramFolder({});
    EXPECT_EQ(hostProgramFolder(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
    env.set("OSTRANDRIP_DATA", "/opt/data");
    EXPECT_EQ(hostProgramFolder(), "/opt/data");
    setHostProgramFolder("/usr/share/novajet4");
    EXPECT_EQ(hostProgramFolder(), "/usr/share/novajet4");
    setHostProgramFolder({});
}

TEST(System, ErrorTextsComeFromTheSystemWithTheFormatMessageFallback) {
    EXPECT_EQ(systemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(systemErrorText(123456), "Error in FormatMessage: 123456");
    EXPECT_EQ(systemErrorText(-3), "Error in FormatMessage: -3");
    setLastSystemError(EACCES);
    EXPECT_EQ(lastSystemError(), EACCES);
}

TEST(System, PrivateProfileWriteGoesThroughTheIniFileInTheUserFolder) {
    nj4::test::TempHome home;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // profile write. That write keeps the comment and the old key, adds the new key at the end of
    // the section and turns CRLF into LF.
    std::ofstream(home.path() / "Plugins.ini") << "; keep me\r\n[Plugins]\r\nOld=1\r\n";
    EXPECT_TRUE(writePrivateProfileString("Plugins", "NovaJet 4", "Novajet_4.so", "Plugins.ini"));
    std::ifstream in(home.path() / "Plugins.ini");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "; keep me\n[Plugins]\nOld=1\nNovaJet 4=Novajet_4.so\n");
    EXPECT_FALSE(writePrivateProfileString("Plugins", "k", "v", (home.path() / "missing/dir/x.ini").string()));
}

}  // namespace
