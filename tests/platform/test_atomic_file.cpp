/*
 * Checks that files are replaced as a whole: the new bytes go to a temporary beside the target and
 * take its name on commit, so a failure leaves the old contents. AtomicFile does this for one
 * streamed file, writeFileAtomically in a single call, and StagedFiles for several targets
 * committed together. Many tests compare the folder's full list of names afterwards, which also
 * reveals a temporary left behind. Pipes are the exception and are written in place.
 */
#include "platform/atomic_file.h"

#include "temp_home.h"
#include "tests/support/file_contents.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

using namespace nj4::platform;
namespace fs = std::filesystem;

namespace {

// Hidden names are included, so temporaries, which start with a dot, show up in the comparison.
// Subfolders are listed but not entered.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Temporaries a killed writer left behind go when their folder is next
// written: at once when the process named in them is gone, else once they
// are a day old. Those of a live process (a write in progress), other
// names and links stay.
TEST(AtomicFile, StaleTemporariesAreRemovedWhenTheFolderIsNextWritten) {
    nj4::test::TempDir dir;
    // One hour past the age limit of a day.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(25);
    auto plant = [&](const std::string& name, bool stale) {
        std::ofstream(dir / name) << "left over";
        if (stale) fs::last_write_time(dir / name, old);
    };
    // These first names carry no process number, so age decides: the two old ones go and the young
    // one stays.
    plant(".Seed.icc.nj4tmp.abcdef", true);
    plant(".~OS#12345678.tmp.nj4tmp.Zz0123", true);
    plant(".settings.bin.nj4tmp.young1", false);
    // The child ends at once through _exit, without running the test program's exit handlers. Once
    // waitpid has reaped it, its number stands for a process that is gone.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // Not backdated: it goes because of its process alone. The next two name living processes,
    // number 1 and this test itself, and stay.
    plant(".registry.ini.nj4tmp." + std::to_string(gone) + ".abcdef", false);
    plant(".alive.ini.nj4tmp.1.abcdef", false);
    plant(".mine.ini.nj4tmp." + std::to_string(::getpid()) + ".abcdef", false);
    // One lacks the leading dot and the other has a suffix of three characters instead of six.
    // Both are old, so it is the name that keeps them.
    plant("visible.nj4tmp.abcdef", true);
    plant(".short.nj4tmp.abc", true);
    plant("target-of-link", true);
    // The link's name fits the pattern and its target is old, so a check that followed the link
    // would take it for stale.
    fs::create_symlink("target-of-link", dir / ".link.nj4tmp.qwerty");
    // This write is what sets off the clean-up of the folder.
    writeFileAtomically(dir / "new.txt", "new");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{".settings.bin.nj4tmp.young1", ".alive.ini.nj4tmp.1.abcdef",
                                            ".mine.ini.nj4tmp." + std::to_string(::getpid()) + ".abcdef",
                                            "visible.nj4tmp.abcdef", ".short.nj4tmp.abc", "target-of-link",
                                            ".link.nj4tmp.qwerty", "new.txt"}));
}

}  // namespace

TEST(AtomicFile, ReplacesTheTargetAndKeepsItsPermissions) {
    nj4::test::TempDir dir;
    const fs::path file = dir / "settings.ini";
    writeFileAtomically(file, "old");
    ::chmod(file.c_str(), 0600);
    // Replacing puts a new file under the name, so the 0600 set before has to be carried over to
    // it, whichever sync mode is used.
    for (Sync sync : {Sync::None, Sync::Data, Sync::DataAndFolder}) writeFileAtomically(file, "new", {.sync = sync});
    EXPECT_EQ(nj4::test::readFileText(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"settings.ini"});
}

// A pipe or device target (here a FIFO; /dev/null is the common one) is
// written in place: renaming over it would leave a plain file where it was.
TEST(AtomicFile, APipeTargetGetsTheBytesAndStaysAPipe) {
    nj4::test::TempDir dir;
    const fs::path pipe = dir / "printer-port";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The reading end, open before the write, holds what the pipe took.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the reading end open while there is no writer. With it open, the writer does
    // not block on its own open, and the few bytes fit in the pipe's buffer until they are read
    // below.
    ASSERT_GE(reader, 0);
    writeFileAtomically(pipe, "plot data");
    char buffer[64] = {};
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    const std::string received(buffer, n > 0 ? std::size_t(n) : 0);
    EXPECT_EQ(received, "plot data");
    struct stat st {};
    ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"printer-port"});
}

TEST(AtomicFile, StreamsAndCreatesMissingFolders) {
    nj4::test::TempDir dir;
    const fs::path file = dir / "a" / "b" / "job.prn";
    AtomicFile out(file, {.createFolders = true});
    out.write("first ");
    out.write("second");
    EXPECT_TRUE(isAtomicTemporary(out.temporary()));
    // A rename is atomic only within one file system, so the temporary has to lie in the target's
    // own folder.
    EXPECT_EQ(out.temporary().parent_path(), file.parent_path());
    EXPECT_FALSE(fs::exists(file)) << "nothing under the real name before commit";
    out.commit();
    EXPECT_EQ(nj4::test::readFileText(file), "first second");
    EXPECT_EQ(namesIn(file.parent_path()), std::set<std::string>{"job.prn"});
}

// Whatever fails, the target keeps its old contents and no temporary stays.
TEST(AtomicFile, AFailureLeavesTheTargetAndNoTemporary) {
    nj4::test::TempDir dir;
    // A folder under the target's name lets the temporary be written but makes the final rename
    // fail.
    fs::create_directory(dir / "taken");
    writeFileAtomically(dir / "kept.txt", "old");
    const auto before = namesIn(dir.path());

    struct Case {
        const char* name;
        std::function<void()> run;
        const char* reason;  // part of the message; empty: no exception expected
    };
    // In "never committed" the unnamed AtomicFile dies at the end of its statement, so its
    // destructor must clean up. In the staged set the first member is good and the second cannot
    // be written, and kept.txt must still not be replaced.
    const std::vector<Case> cases = {
        {"missing folder", [&] { writeFileAtomically(dir / "no" / "x.txt", "x"); }, "creating a temporary file"},
        {"target is a folder", [&] { writeFileAtomically(dir / "taken", "x"); }, "replacing the file"},
        {"never committed", [&] { AtomicFile(dir / "kept.txt").write("new"); }, ""},
        {"abandoned",
         [&] {
             AtomicFile out(dir / "kept.txt");
             out.write("new");
             out.abandon();
         },
         ""},
        {"staged set with a bad member",
         [&] {
             StagedFiles files;
             files.stage(dir / "kept.txt", "new");
             files.stage(dir / "no" / "y.txt", "y");
             files.commit();
         },
         "creating a temporary file"},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            // Reached when nothing was thrown, which is right just for the cases with an empty
            // reason.
            EXPECT_STREQ(c.reason, "") << c.name << ": no error";
        } catch (const FileWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("Cannot write " + dir.path().string()), std::string::npos) << e.what();
            EXPECT_NE(e.error(), 0) << c.name;
        }
        EXPECT_EQ(nj4::test::readFileText(dir / "kept.txt"), "old") << c.name;
        // The same names as before the case: the temporary is gone and no folder was created.
        EXPECT_EQ(namesIn(dir.path()), before) << c.name;
    }
}

TEST(AtomicFile, StagedFilesReplaceTheirTargetsTogether) {
    nj4::test::TempDir dir;
    StagedFiles files;
    files.stage(dir / "profile.icc", "profile");
    files.stage(dir / "profile.lut", "table");
    // Staging alone puts nothing under the real name; that waits for commit.
    EXPECT_FALSE(fs::exists(dir / "profile.icc"));
    files.commit();
    EXPECT_EQ(nj4::test::readFileText(dir / "profile.icc"), "profile");
    EXPECT_EQ(nj4::test::readFileText(dir / "profile.lut"), "table");
    EXPECT_EQ(namesIn(dir.path()).size(), 2u);
}

TEST(AtomicFile, RecognisesItsTemporaries) {
    struct Case {
        const char* name;
        bool temporary;
    };
    // A temporary's name has a leading dot, a non-empty file name, ".nj4tmp." and six more
    // characters. Folders in front do not matter, and each false case breaks one of these rules or
    // has no marker at all.
    const Case cases[] = {
        {".Monitors.ini.nj4tmp.a1B2c3", true}, {"/x/y/.job.prn.nj4tmp.zzzzzz", true}, {"Monitors.ini", false},
        {".Monitors.ini.nj4tmp.abc", false},   {"Monitors.ini.nj4tmp.a1B2c3", false}, {".nj4tmp.a1B2c3", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isAtomicTemporary(c.name), c.temporary) << c.name;
}
