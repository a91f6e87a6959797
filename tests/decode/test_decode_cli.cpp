// `novajet4 decode` as a user runs it: exit status, messages, pictures.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Drivers/printengine/print_engine_multi.h"
#include "temp_home.h"
#include "tests/support/memory_sink.h"

// Runs the decode command as a child process and checks its exit status, its two output streams
// and the pictures it leaves. WriteJob prints a small job through the print engine into memory and
// saves it, whole or cut short; Decode spawns the command on it and returns a CommandRun. The job
// and the captured output have fixed names in one folder, so a later job or run replaces what an
// earlier one left.
extern char** environ;

namespace nj4 {
namespace {

struct CommandRun {
    // Stays -1 when the child could not be spawned or was ended by a signal; a real exit status is
    // 0 to 255.
    int status = -1;
    std::string out, err;
};

CommandRun Decode(const test::TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {NJ4_COMMAND_PATH, "decode"});
    const std::string outPath = (dir / "stdout.txt").string(), errPath = (dir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the child has
    // been spawned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    CommandRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    auto slurp = [](const std::string& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

std::string WriteJob(const test::TempDir& dir, std::size_t keep = std::string::npos) {
    HalftoneState hs;
    std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();
    TPrintEngine_Multi e(hs, test::memoryOpener(sink));
    e.OpenJob(-1, "job", "");
    e.SetHalftoneMode(1);
    e.OutWidth = 48;
    e.OutHeight = 5;
    e.AllocChannelRows(4, 1, false, 48);
    e.SetupChannels();
    e.StartJob();
    // Each row fills one channel: rows 0 to 3 go to channels 0 to 3 and row 4 to channel 0 again.
    // The values run from 0 to 47 * 5 = 235, so they fit a byte.
    for (int row = 0; row < 5; ++row) {
        e.ClearChannelRows();
        for (int k = 0; k < 48; ++k) e.ChannelRowsPtr->Rows[row % 4][k] = static_cast<std::uint8_t>(k * 5);
        e.PrintChannelRows(*e.ChannelRowsPtr);
    }
    e.EndJob();
    const std::string path = (dir / "job.prn").string();
    std::ofstream(path, std::ios::binary) << sink->text().substr(0, keep);
    return path;
}

TEST(DecodeCommand, InfoPicturesAndFailures) {
    test::TempDir dir;
    const std::string job = WriteJob(dir);
    CommandRun r =
        Decode(dir, {job, "--info", "-o", (dir / "dots.png").string(), "--planes", (dir / "planes").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Raster size:      48 x 5 dots"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "dots.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "planes" / "channel3-Y.png"));

    // Writes the first 200 bytes over the same job.prn, so the whole job has to be decoded before
    // this point.
    const std::string cut = WriteJob(dir, 200);
    r = Decode(dir, {cut});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("at byte "), std::string::npos) << r.err;

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{}, {job, "--bits", "3"}, {job, "--what"}, {(dir / "missing.prn").string()}}) {
        r = Decode(dir, bad);
        EXPECT_EQ(r.status, 2) << (bad.empty() ? "" : bad.back());
        EXPECT_FALSE(r.err.empty());
    }
}

}  // namespace
}  // namespace nj4
