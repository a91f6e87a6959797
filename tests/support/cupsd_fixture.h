// A private CUPS scheduler for tests that print.
//
//   nj4::test::PrivateCupsd cupsd;                  // throws std::runtime_error when cupsd is
//                                                    // missing or does not start
//   auto& capture = cupsd.addRawSocketQueue("nj4"); // raw queue -> socket://127.0.0.1:PORT
//   cupsd.setDefault("nj4");
//   ... print to queue "nj4" (libcups, lp) ...
//   ASSERT_TRUE(cupsd.waitForJobs());               // every job completed (or failed)
//   ASSERT_TRUE(capture.waitForConnections(1));     // the device connection has closed
//   EXPECT_EQ(capture.bytes(), expected);
//
// The scheduler gets its own folders under a fresh temporary folder (config,
// spool, cache, logs, printcap), a Unix socket and a loopback port, and
// "FileDevice Yes" so that file: devices work. A job whose filter or
// backend fails is aborted (ErrorPolicy abort-job) rather than stopping its
// queue, so waitForJobs() returns and the job state tells what happened. While it runs, CUPS_SERVER
// names its socket and PRINTER / LPDEST are unset, so libcups, lp and lpstat
// in this process (and programs it starts) reach it and nothing else; the
// previous values come back when it stops. The destructor stops cupsd by its
// process id and removes the folder.
//
// Two ways to capture the bytes of a job:
// - addRawSocketQueue: a raw queue whose device is a loopback TCP listener
//   in this process (the closest thing to a real printer port). Every job
//   is one connection; bytes() holds everything received, in order.
// - addPassthroughFileQueue: a queue with a pass-through PPD (gziptoany)
//   in front of a file: device; the file holds the last job.
// (A plain raw queue with a file: device accepts jobs but writes nothing.)
//
// Run as root (the scheduler's folders must be root-owned). Not thread-safe:
// use one instance per test or per test suite.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace nj4::test {

// Loopback TCP listener that keeps every byte it receives.
class ByteCapture {
public:
    ByteCapture();  // listens on 127.0.0.1 at a free port
    ~ByteCapture();
    ByteCapture(const ByteCapture&) = delete;
    ByteCapture& operator=(const ByteCapture&) = delete;

    int port() const { return port_; }
    std::string uri() const;  // "socket://127.0.0.1:PORT"
    // All bytes received so far, connections concatenated in order.
    std::vector<std::uint8_t> bytes() const;
    // Connections that have been closed by the sender.
    int connections() const;
    // Waits (at most timeoutMs) until `count` connections have closed.
    bool waitForConnections(int count, int timeoutMs = 20000) const;
    void clear();

private:
    void run();

    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::uint8_t> bytes_;
    int closed_ = 0;
    std::thread thread_;
};

class PrivateCupsd {
public:
    PrivateCupsd();
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    const std::filesystem::path& root() const { return root_; }  // the scheduler's folder
    std::string socketPath() const;                              // value of CUPS_SERVER
    int port() const { return port_; }                           // loopback port
    pid_t pid() const { return pid_; }

    // Raw queue with a socket:// device served by a listener of this process.
    ByteCapture& addRawSocketQueue(const std::string& name);
    // Pass-through queue writing each job's bytes into `file` (absolute).
    void addPassthroughFileQueue(const std::string& name, const std::filesystem::path& file);
    void setDefault(const std::string& name);

    // Waits (at most timeoutMs) until no job is pending, held or processing.
    bool waitForJobs(int timeoutMs = 20000) const;
    // The scheduler's error log, for failure messages.
    std::string errorLog() const;

    // Runs a CUPS client program (lpadmin, lpstat, lp...) with `args`;
    // returns its exit status and fills `output` with stdout and stderr.
    static int run(const std::string& program, const std::vector<std::string>& args, std::string* output = nullptr);

private:
    void writeConfig() const;
    void start();
    void stop();
    void restoreEnvironment();
    void adminOrThrow(const std::vector<std::string>& args) const;

    std::filesystem::path root_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::vector<std::unique_ptr<ByteCapture>> captures_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

}  // namespace nj4::test
