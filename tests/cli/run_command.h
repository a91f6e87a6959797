// Runs the built novajet4 command with an argument vector (no shell) and
// collects its exit status and output. Both go to files in `scratch`, so a
// program it leaves running cannot hold the test up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/run_capture.h"

namespace nj4::test {

struct CommandResult {
    int status = -1;
    std::string out, err;
};

inline CommandResult RunNovajet4(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    const auto outFile = scratch / "stdout.txt", errFile = scratch / "stderr.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argv{NJ4_NOVAJET4_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = spawnProgram(argv, {}, &fa);
    posix_spawn_file_actions_destroy(&fa);
    CommandResult r;
    if (pid >= 0) r.status = waitForExit(pid);
    r.out = readFileText(outFile);
    r.err = readFileText(errFile);
    return r;
}

}  // namespace nj4::test
