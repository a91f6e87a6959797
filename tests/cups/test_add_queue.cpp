// `novajet4 cups add-queue`: what it refuses before lpadmin runs, and an
// lpadmin failure reported as a failed command.
#include <gtest/gtest.h>

#include "tests/support/run_capture.h"
#include "temp_home.h"

namespace {

// Runs the built command through runCapture and tells three outcomes apart by exit status: 2 for
// refused arguments, 0 for help, 1 when lpadmin fails. The captured output merges stdout and
// stderr, so the message checks do not show which stream carried the text.
const std::string kCommand = NJ4_COMMAND_PATH;
const std::string kPpd = NJ4_PPD_SOURCE_PATH;

TEST(AddQueue, RefusesBadArgumentsWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Rows with a name and a URI have one thing wrong, so the message shows which check refused
    // them. "-E" stands where the name belongs but is reported as an option.
    const std::vector<Case> cases = {
        {{}, "usage:"},
        {{"nj4"}, "usage:"},
        {{"bad name", "file:///tmp/x.prn"}, "not a usable queue name"},
        {{"-E", "file:///tmp/x.prn"}, "unknown option"},
        {{"a/b", "file:///tmp/x.prn"}, "not a usable queue name"},
        {{"nj4", "no-scheme"}, "not a device URI"},
        {{"nj4", "file:///tmp/x y.prn"}, "not a device URI"},
        {{"nj4", "file:///tmp/x.prn", "--ppd", "/nonexistent/novajet4.ppd"}, "PPD not found"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {kCommand, "cups", "add-queue"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto r = nj4::test::runCapture(argv);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(AddQueue, HelpDescribesTheCommand) {
    const auto r = nj4::test::runCapture({kCommand, "cups", "add-queue", "--help"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("usage: novajet4 cups add-queue NAME DEVICE-URI"), std::string::npos) << r.output;
}

TEST(AddQueue, AnUnreachableServerFailsTheCommand) {
    nj4::test::TempDir dir;
    // The name, URI and PPD are all acceptable, so the run gets as far as lpadmin. CUPS_SERVER
    // points at a socket path nobody creates, which keeps the test off a real scheduler.
    const auto r = nj4::test::runCapture({kCommand, "cups", "add-queue", "nj4", "socket://127.0.0.1:9", "--ppd", kPpd},
                                         {"CUPS_SERVER=" + (dir / "no.sock").string()});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("lpadmin failed"), std::string::npos) << r.output;
}

}  // namespace
