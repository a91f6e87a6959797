/*
 * Runs a private CUPS scheduler for tests, with all its files in a temporary folder, and captures
 * what its queues print. PrivateCupsd writes the configuration, spawns cupsd, points CUPS_SERVER
 * at its socket and waits until lpstat gets an answer; queues are then added with lpadmin. A raw
 * queue sends to a ByteCapture, whose own thread collects the bytes under a mutex and counts
 * finished connections. The environment change affects the whole process and lasts until stop()
 * restores it, so tests should not run two instances at once.
 */
#include "cupsd_fixture.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/file_contents.h"
#include "tests/support/run_capture.h"

extern char** environ;

namespace nj4::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(25);
constexpr int kStartTimeoutMs = 15000;
constexpr int kStopTimeoutMs = 10000;

// The only filter takes data that is already raw to gziptoany, which passes it on unrendered, so
// the output file receives the job's own bytes. The text starts right after the delimiter because
// a PPD must begin with its *PPD-Adobe line.
constexpr const char* kPassthroughPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Test"
*Product: "(Passthrough)"
*ModelName: "Test Passthrough"
*ShortNickName: "Test Passthrough"
*NickName: "Test Passthrough"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: ""
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: ""
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)PPD";

std::string findProgram(const std::string& name) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // cupsd and lpadmin usually live in an sbin folder, which the PATH of an ordinary session may
    // lack. Folders from PATH still come first.
    path += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH entry would mean the current folder; it is skipped.
        if (dir.empty()) continue;
        const auto candidate = std::filesystem::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    // An empty result means "not found"; callers test for it.
    return {};
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open leaves the stream in a failed state too, so this check covers both opening and
    // writing.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// libcups remembers the server it read from CUPS_SERVER on first use (per
// thread); when libcups is part of this process it must forget it.
void resetCupsClientServer() {
    using SetServer = void (*)(const char*);
    // Looking the function up at run time avoids linking against libcups; if the library is not
    // loaded the lookup gives null and there is nothing to reset. Passing null makes libcups
    // return to its default server.
    if (auto fn = reinterpret_cast<SetServer>(::dlsym(RTLD_DEFAULT, "cupsSetServer"))) fn(nullptr);
}

// Binding to port 0 lets the kernel choose a free port, and getsockname reads the choice back. The
// socket is closed again because cupsd has to bind the port itself.
int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error(std::string("cannot find a free loopback port: ") + std::strerror(errno));
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace

// ---------------------------------------------------------------- ByteCapture

ByteCapture::ByteCapture() {
    // The port is chosen by the kernel, so several captures can exist side by side. After listen()
    // a client can already connect, even before the thread accepts.
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 8) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(stopPipe_, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot listen on a loopback port: ") + std::strerror(errno));
    port_ = ntohs(addr.sin_port);
    // Started last, since run() uses the listening socket and the stop pipe from its first step.
    thread_ = std::thread([this] { run(); });
}

// The byte in the pipe wakes run() out of a poll that has no timeout. The descriptors are closed
// only after the join; before it the thread could still be polling them.
ByteCapture::~ByteCapture() {
    (void)!::write(stopPipe_[1], "x", 1);
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

std::string ByteCapture::uri() const { return "socket://127.0.0.1:" + std::to_string(port_); }

std::vector<std::uint8_t> ByteCapture::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

// Counts connections that have ended, not open ones, so a job still being sent is not included.
int ByteCapture::connections() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

// Returns false on timeout. The count runs from construction or the last clear(), and the
// condition is checked first, so connections that ended earlier satisfy it at once.
bool ByteCapture::waitForConnections(int count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return closed_ >= count; });
}

// Resets bytes and count together, so that the next waitForConnections(1) refers to a new job.
void ByteCapture::clear() {
    std::lock_guard lock(mutex_);
    bytes_.clear();
    closed_ = 0;
}

// One connection at a time, as a printer port serves one job at a time.
void ByteCapture::run() {
    // -1 means that no client is connected.
    int client = -1;
    while (true) {
        // Watches the listening socket or the current client, not both; a second client waits in
        // the listen backlog until the first is done.
        pollfd fds[2] = {{stopPipe_[0], POLLIN, 0}, {client >= 0 ? client : listenFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Checked before the client, so a request to stop wins over data that is still arriving.
        if (fds[0].revents) break;
        if (!fds[1].revents) continue;
        if (client < 0) {
            client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept leaves client at -1, and the loop goes back to listening.
            continue;
        }
        char buffer[65536];
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Taken only after the read, so bytes() and the waiting tests are not held up by a slow
        // sender.
        std::lock_guard lock(mutex_);
        if (n > 0) {
            bytes_.insert(bytes_.end(), buffer, buffer + n);
            continue;
        }
        ::close(client);
        // Reached at end of stream or on a read error; both count as a finished connection. The
        // earlier bytes are already stored, so whoever sees the new count also sees the job's
        // data.
        client = -1;
        ++closed_;
        changed_.notify_all();
    }
    if (client >= 0) ::close(client);
}

// --------------------------------------------------------------- PrivateCupsd

PrivateCupsd::PrivateCupsd() {
    // Checked first, to give a clear message about what to install instead of a failed spawn
    // later.
    if (findProgram("cupsd").empty())
        throw std::runtime_error(
            "cupsd is not installed: the print-queue tests need the CUPS scheduler (Debian packages cups, "
            "cups-daemon, cups-client); install them, for example with scripts/install-deps");
    if (::geteuid() != 0) throw std::runtime_error("the private cupsd needs root: its folders must be owned by root");
    std::string pattern = (std::filesystem::temp_directory_path() / "nj4-cupsd-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why it gets the string's own writable
    // buffer.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    // mkdtemp creates the folder with mode 0700. It is opened to 0755 because cupsd runs its
    // filters and backends as another user, who must be able to pass through it.
    root_ = pattern;
    ::chmod(root_.c_str(), 0755);
    // The destructor does not run when a constructor throws, so a failed start cleans up here
    // before passing the error on.
    try {
        port_ = freeLoopbackPort();
        writeConfig();
        start();
    } catch (...) {
        stop();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        throw;
    }
}

// The scheduler goes first, so nothing is still sending to the captures or writing to the folder
// when they are removed. The error code overload keeps a failed removal from throwing out of the
// destructor.
PrivateCupsd::~PrivateCupsd() {
    stop();
    captures_.clear();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

std::string PrivateCupsd::socketPath() const { return (root_ / "run" / "cups.sock").string(); }

void PrivateCupsd::writeConfig() const {
    for (const char* dir : {"etc/ppd", "etc/ssl", "spool/tmp", "cache", "state", "log", "run", "out", "ppd"})
        std::filesystem::create_directories(root_ / dir);
    const std::string c = root_.string();
    writeFile(root_ / "etc/cups-files.conf",
              "FileDevice Yes\n"
              "ServerRoot " +
                  c +
                  "/etc\n"
                  "RequestRoot " +
                  c +
                  "/spool\n"
                  "TempDir " +
                  c +
                  "/spool/tmp\n"
                  "CacheDir " +
                  c +
                  "/cache\n"
                  "StateDir " +
                  c +
                  "/state\n"
                  "ServerBin /usr/lib/cups\n"
                  "DataDir /usr/share/cups\n"
                  "ErrorLog " +
                  c +
                  "/log/error_log\n"
                  "AccessLog " +
                  c +
                  "/log/access_log\n"
                  "PageLog " +
                  c +
                  "/log/page_log\n"
                  "Printcap " +
                  c +
                  "/run/printcap\n"
                  "SystemGroup root\n");
    // With abort-job a failed job is dropped instead of stopping its queue, so waitForJobs does
    // not hang on it. The policy asks for no authentication, which lets lpadmin run without a
    // password prompt; access is limited to the local machine.
    writeFile(root_ / "etc/cupsd.conf",
              "LogLevel info\n"
              "Listen " +
                  socketPath() +
                  "\n"
                  "Listen 127.0.0.1:" +
                  std::to_string(port_) +
                  "\n"
                  "Browsing No\n"
                  "ErrorPolicy abort-job\n"
                  "WebInterface No\n"
                  "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
}

void PrivateCupsd::start() {
    const std::string cupsd = findProgram("cupsd");
    const std::string conf = (root_ / "etc/cupsd.conf").string();
    const std::string files = (root_ / "etc/cups-files.conf").string();
    const std::string out = (root_ / "log/stdout").string();
    // "-f" keeps cupsd in the foreground, so pid_ is the scheduler itself and stop() can signal it
    // and wait for it.
    std::vector<std::string> args = {cupsd, "-f", "-c", conf, "-s", files};
    std::vector<char*> argv;
    // argv only points into the strings of args, so args must not change until the process is
    // spawned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The actions run in order: stdout is opened on the file first, then stderr is made a copy of
    // it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int rc = ::posix_spawn(&pid_, cupsd.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawn returns the error instead of setting errno and leaves the pid unspecified;
        // -1 keeps stop() from signalling a process that is not ours.
        pid_ = -1;
        throw std::runtime_error("cannot start " + cupsd + ": " + std::strerror(rc));
    }

    // The old values are saved before the first change. nullopt marks a variable that was not set,
    // as opposed to one set to an empty text. PRINTER and LPDEST are removed below because they
    // would override the default queue chosen with setDefault().
    for (const char* name : {"CUPS_SERVER", "PRINTER", "LPDEST"}) {
        const char* old = std::getenv(name);
        savedEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    ::setenv("CUPS_SERVER", socketPath().c_str(), 1);
    ::unsetenv("PRINTER");
    ::unsetenv("LPDEST");
    // Comes after the new CUPS_SERVER is set, so that the next libcups call in this process reads
    // it.
    resetCupsClientServer();

    const auto deadline = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (true) {
        int status = 0;
        // A scheduler that ended early is noticed at once instead of after the full timeout. It
        // has been reaped here, so pid_ must not be used again.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("cupsd ended at start-up:\n" + nj4::test::readFileText(root_ / "log/stdout") +
                                     errorLog());
        }
        std::string output;
        // The text is checked as well as the exit status, because lpstat reports a missing
        // scheduler in its output.
        if (run("lpstat", {"-r"}, &output) == 0 && output.find("not running") == std::string::npos) return;
        if (Clock::now() > deadline)
            throw std::runtime_error("cupsd did not answer within " + std::to_string(kStartTimeoutMs) + " ms:\n" +
                                     errorLog());
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Asks cupsd to end with SIGTERM and falls back to SIGKILL after ten seconds. Both ways wait for
// the process, so no zombie stays behind. The environment is restored even when no process is
// running, as after a failed start.
void PrivateCupsd::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::milliseconds(kStopTimeoutMs);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        pid_ = -1;
    }
    restoreEnvironment();
}

void PrivateCupsd::restoreEnvironment() {
    for (const auto& [name, value] : savedEnv_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // Done after the variables are back, so libcups picks up the original server. An empty list
    // means that nothing was changed; clearing it turns a second call into a no-op.
    if (!savedEnv_.empty()) resetCupsClientServer();
    savedEnv_.clear();
}

void PrivateCupsd::adminOrThrow(const std::vector<std::string>& args) const {
    std::string output;
    // The scheduler's log is added because lpadmin's own message often does not say why the server
    // refused.
    if (run("lpadmin", args, &output) != 0) throw std::runtime_error("lpadmin failed: " + output + "\n" + errorLog());
}

// The capture must exist first, since its port is part of the queue's address. It is kept only if
// lpadmin succeeds, and being held by pointer it stays in place when more queues are added, so the
// returned reference remains valid until the fixture is destroyed.
ByteCapture& PrivateCupsd::addRawSocketQueue(const std::string& name) {
    auto capture = std::make_unique<ByteCapture>();
    // "-E" has to follow "-p": there it enables the queue and lets it accept jobs, while before it
    // the option would ask for encryption.
    adminOrThrow({"-p", name, "-E", "-v", capture->uri()});
    captures_.push_back(std::move(capture));
    return *captures_.back();
}

void PrivateCupsd::addPassthroughFileQueue(const std::string& name, const std::filesystem::path& file) {
    const auto ppd = root_ / "ppd" / (name + ".ppd");
    writeFile(ppd, kPassthroughPpd);
    adminOrThrow({"-p", name, "-E", "-v", "file://" + std::filesystem::absolute(file).string(), "-P", ppd.string()});
}

void PrivateCupsd::setDefault(const std::string& name) { adminOrThrow({"-d", name}); }

// Polls until no queue has an unfinished job, and returns false on timeout. A failing lpstat
// counts as "not yet", not as an empty list.
bool PrivateCupsd::waitForJobs(int timeoutMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() <= deadline) {
        std::string output;
        // "lpstat -o" lists the jobs that have not finished.
        if (run("lpstat", {"-o"}, &output) == 0 && output.find_first_not_of(" \t\r\n") == std::string::npos)
            return true;
        std::this_thread::sleep_for(kPollInterval);
    }
    return false;
}

std::string PrivateCupsd::errorLog() const { return nj4::test::readFileText(root_ / "log/error_log"); }

int PrivateCupsd::run(const std::string& program, const std::vector<std::string>& args, std::string* output) {
    std::string path = findProgram(program);
    if (path.empty()) {
        if (output) *output = program + " is not installed";
        return 127;
    }
    std::vector<std::string> all = {path};
    all.insert(all.end(), args.begin(), args.end());
    const RunResult r = runCapture(all);
    if (output) *output = r.output;
    // A negative status is reported as 127, the same value as for a program that is not installed,
    // so callers only need to compare with 0.
    return r.status < 0 ? 127 : r.status;
}

}  // namespace nj4::test
