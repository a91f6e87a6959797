// Starting programs with posix_spawn and an argument vector.
#include "platform/shell.h"

#include "platform/system.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

// Each launch goes through spawn, and the callers differ in who collects the ended child.
// startProgram leaves that to a detached thread, startWatchedProgram to the caller's polling with
// programFinished, and runProgram waits itself. A child can be reaped only once, so a pid from
// startProgram must not be passed to programFinished.
extern char** environ;

namespace nj4::platform {
namespace {

constexpr const char* kDocumentOpener = "xdg-open";

// The pointers refer into `program` and `args`, which must outlive the vector. Two arguments give
// four entries: name, both arguments and the closing null.
std::vector<char*> argvFor(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Spawns; a program name without "/" is looked up in PATH. Returns the pid
// or -1 with the last system error set.
pid_t spawn(const std::string& program, const std::vector<std::string>& args,
            const posix_spawn_file_actions_t* actions) {
    auto argv = argvFor(program, args);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, program.c_str(), actions, nullptr, argv.data(), environ);
    // posix_spawnp returns its error number and does not report it through errno.
    if (rc != 0) {
        setLastSystemError(rc);
        return -1;
    }
    return pid;
}

int waitStatus(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            setLastSystemError(errno);
            return -1;
        }
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Follows the shell's convention: a child killed by signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

bool openDocument(const std::string& pathOrUrl) {
    if (pathOrUrl.empty()) return false;
    // A name that starts with "-" would read as an option of the opener.
    const std::string target = pathOrUrl.front() == '-' ? "./" + pathOrUrl : pathOrUrl;
    // True means only that the opener started, not that it could show the document.
    return startProgram(kDocumentOpener, {target}) > 0;
}

int startProgram(const std::string& program, const std::vector<std::string>& args) {
    const pid_t pid = spawn(program, args, nullptr);
    if (pid > 0) {
        // Nobody waits for the program; a detached reaper keeps it from
        // staying a zombie after it ends.
        std::thread([pid] {
            // The pid is captured by value because the thread outlives this call.
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
    }
    return pid;
}

int startWatchedProgram(const std::string& program, const std::vector<std::string>& args) {
    return spawn(program, args, nullptr);
}

bool programFinished(int pid) {
    // waitpid reads 0 and negative numbers as process groups or any child, so such a pid could
    // reap an unrelated one.
    if (pid <= 0) return true;
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {}
    // 0 means still running. The pid itself (now reaped) and -1 (no such child) both count as
    // finished.
    return r != 0;
}

int runProgram(const std::string& program, const std::vector<std::string>& args, std::string* output) {
    if (!output) {
        const pid_t pid = spawn(program, args, nullptr);
        return pid > 0 ? waitStatus(pid) : -1;
    }
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the dup2 copy on its stdout stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        setLastSystemError(errno);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const pid_t pid = spawn(program, args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (pid > 0) {
        char buffer[4096];
        // Reading ends at 0, which comes only when all write ends are closed, hence the close
        // above. Draining before waitStatus matters: a child blocked on a full pipe would never
        // exit.
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            output->append(buffer, std::size_t(n));
        }
    }
    ::close(pipeFds[0]);
    return pid > 0 ? waitStatus(pid) : -1;
}

}  // namespace nj4::platform
