/*
 * Checks how programs are started: with waiting, without waiting, and through the desktop's
 * document opener. Arguments are passed as a list, so blanks, dollar signs and quotes must arrive
 * unchanged. What a program did is seen in its output, its exit status or a file it leaves. For
 * programs that are not waited for, the tests poll for that file.
 */
#include "platform/shell.h"

#include "platform/system.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <fstream>

using namespace nj4::platform;

namespace {

TEST(Shell, ArgumentsReachTheProgramUntouchedByAnyShell) {
    const std::vector<std::string> args = {"a b", "$HOME", "; rm -rf /", "'quoted'", ""};
    std::string out;
    // printf repeats its format until the arguments are used up, so each one appears in brackets
    // on its own line, and the empty one as []. The doubled backslash leaves the \n for printf to
    // interpret.
    ASSERT_EQ(runProgram("printf", {"[%s]\\n", args[0], args[1], args[2], args[3], args[4]}, &out), 0);
    EXPECT_EQ(out, "[a b]\n[$HOME]\n[; rm -rf /]\n['quoted']\n[]\n");
}

TEST(Shell, ExitStatusSignalAndMissingProgram) {
    EXPECT_EQ(runProgram("sh", {"-c", "exit 3"}), 3);
    // The shell kills itself; a death by signal is reported the way shells do it, as 128 plus the
    // signal number, 143 for SIGTERM.
    EXPECT_EQ(runProgram("sh", {"-c", "kill -TERM $$"}), 128 + SIGTERM);
    EXPECT_EQ(runProgram("/no/such/program", {}), -1);
    EXPECT_EQ(startProgram("/no/such/program", {}), -1);
    EXPECT_EQ(lastSystemError(), ENOENT);
}

TEST(Shell, StartProgramDoesNotWait) {
    nj4::test::TempDir dir;
    const auto flag = dir / "started";
    const int pid = startProgram("touch", {flag.string()});
    ASSERT_GT(pid, 0);
    // Polls every 10 ms for at most 5 seconds, as the program may still be starting when the call
    // returns.
    for (int i = 0; i < 500 && !std::filesystem::exists(flag); ++i) ::usleep(10000);
    EXPECT_TRUE(std::filesystem::exists(flag));
}

}  // namespace

namespace {

TEST(Shell, OpenDocumentHandsThePathToXdgOpen) {
    nj4::test::TempDir dir;
    const auto log = dir / "args";
    {
        std::ofstream fake(dir / "xdg-open");
        fake << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << log.string() << ".part' && mv '" << log.string()
             << ".part' '" << log.string() << "'\n";
    }
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    // Copied before PATH is changed, since setenv may invalidate the pointer from getenv. The
    // temporary folder goes in front so that its xdg-open is found first.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.path().string() + ":" + oldPath).c_str(), 1);
    const struct Case {
        std::string target, seen;
    } cases[] = {{"/tmp/a file.pdf", "/tmp/a file.pdf"},
                 {"-h", "./-h"},
                 {"https://example.com/?a=1&b=2", "https://example.com/?a=1&b=2"}};
    for (const Case& c : cases) {
        // Removes the log of the previous case; otherwise the wait would end at once and read the
        // old arguments.
        std::filesystem::remove(log);
        EXPECT_TRUE(openDocument(c.target));
        for (int i = 0; i < 500 && !std::filesystem::exists(log); ++i) ::usleep(10000);
        std::ifstream in(log);
        std::string count, arg;
        std::getline(in, count);
        std::getline(in, arg);
        EXPECT_EQ(count, "1") << c.target;
        // A target such as -h gets ./ in front so that the opener cannot take it for an option,
        // while absolute paths and web addresses pass unchanged.
        EXPECT_EQ(arg, c.seen);
    }
    EXPECT_FALSE(openDocument(""));
    ::setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
