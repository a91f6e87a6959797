// Runs programs for the tests: an argument vector (no shell), this
// process's environment plus extra entries, and the child's exit status.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace nj4::test {

// Starts argv[0] (looked up on PATH when it has no slash) with `actions`
// applied to its descriptors. The entries of `env` come before this
// process's own, so they win over a variable of the same name. Returns the
// child's id, or -1.
inline pid_t spawnProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          const posix_spawn_file_actions_t* actions) {
    std::vector<std::string> envStrings = env;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, args[0], actions, nullptr, args.data(), envp.data()) == 0 ? pid : -1;
}

// The exit code of a child, or 128 + the signal that ended it.
inline int waitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct RunResult {
    int status = -1;  // as waitForExit, or -1 when the program could not be started
    std::string output;
};

// Runs a program to its end and returns what it wrote on stdout and stderr
// (stdout goes to `stdoutFile` instead when one is given).
inline RunResult runCapture(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                            const std::string& stdinFile = {}, const std::string& stdoutFile = {}) {
    int pipeFds[2];
    RunResult result;
    // Close-on-exec: no other child started meanwhile holds the pipe open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stdinFile.empty()) posix_spawn_file_actions_addopen(&actions, 0, stdinFile.c_str(), O_RDONLY, 0);
    if (stdoutFile.empty())
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const pid_t pid = spawnProgram(argv, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return result;
    }
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.output.append(buf, std::size_t(n));
    }
    close(pipeFds[0]);
    result.status = waitForExit(pid);
    return result;
}

}  // namespace nj4::test
