// Raw job into a file: written under a temporary name in the target's folder
// and renamed into place when the job closes, so a broken job never leaves a
// half-written printer file under the real name.
//
// A stream is written as the job goes instead: an open descriptor named as
// "/dev/fd/N" or "/dev/stdout" (a CUPS filter's output, a pipe), or an
// existing target that is no regular file (a device, a named pipe). Its
// reader gets the first bytes while the page is still being ripped; a broken
// job there is what the reader received so far.
#include "spooler_backends.h"

#include "platform/atomic_file.h"
#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>

namespace nj4::platform::detail {
namespace {

class FileJobSink final : public RawJobSink {
public:
    explicit FileJobSink(AtomicFile file) : file_(std::move(file)) {}

    std::size_t write(const void* data, std::size_t count) override {
        if (!file_.open()) {
            failed_ = true;
            return 0;
        }
        int error = 0;
        const std::size_t done = file_.writeSome(data, count, error);
        if (error != 0) {
            setLastSystemError(error);
            failed_ = true;
        }
        return done;
    }

    // A job with a failed write is incomplete; it must not replace the file
    // under its real name.
    bool close() override {
        if (failed_ || !file_.open()) {
            file_.abandon();
            return false;
        }
        try {
            file_.commit();
            return true;
        } catch (const FileWriteError& e) {
            setLastSystemError(e.error());
            return false;
        }
    }

    void abandon() override { file_.abandon(); }
    bool failed() const override { return failed_; }
    std::string describe() const override { return "file " + file_.target().string(); }

private:
    AtomicFile file_;
    bool failed_ = false;
};

class StreamJobSink final : public RawJobSink {
public:
    StreamJobSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    ~StreamJobSink() override { release(); }

    std::size_t write(const void* data, std::size_t count) override {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t done = 0;
        while (fd_ >= 0 && done < count) {
            const ssize_t n = ::write(fd_, bytes + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                setLastSystemError(n < 0 ? errno : EIO);
                failed_ = true;
                break;
            }
            done += std::size_t(n);
        }
        return done;
    }

    bool close() override {
        const bool ok = !failed_ && fd_ >= 0;
        release();
        return ok;
    }
    void abandon() override { release(); }
    bool failed() const override { return failed_; }
    std::string describe() const override { return "stream " + name_; }

private:
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_;
    std::string name_;
    bool failed_ = false;
};

// N of "/dev/fd/N", 1 for "/dev/stdout".
std::optional<int> namedDescriptor(std::string_view file) {
    if (file == "/dev/stdout") return 1;
    constexpr std::string_view prefix = "/dev/fd/";
    if (file.substr(0, prefix.size()) != prefix) return std::nullopt;
    int fd = -1;
    const char* first = file.data() + prefix.size();
    const char* last = file.data() + file.size();
    const auto [end, ec] = std::from_chars(first, last, fd);
    if (ec != std::errc() || end != last || fd < 0) return std::nullopt;
    return fd;
}

// An open descriptor named by the path, or an existing target that is no
// regular file; -1 with errno set when it cannot be opened, -2 when the
// target is a plain file.
int openStream(const std::string& file) {
    if (const auto fd = namedDescriptor(file))
        return ::fcntl(*fd, F_DUPFD_CLOEXEC, 0);  // shares the offset: pages follow each other
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return -2;
    return ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
}

}  // namespace

void openFileJob(const std::string& file, OpenResult& result) {
    if (const int fd = openStream(file); fd != -2) {
        if (fd < 0) {
            result.errorCode = errno;
            result.message = "Cannot write the printer stream " + file + ": " + systemErrorText(result.errorCode);
            return;
        }
        result.sink = std::make_unique<StreamJobSink>(fd, file);
        return;
    }
    const std::filesystem::path target(file);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code ec;
    if (target.filename().empty() || std::filesystem::is_directory(target, ec)) {
        result.errorCode = EISDIR;
        result.message = "Cannot write the printer file " + file + ": it names a folder";
        return;
    }
    try {
        result.sink = std::make_unique<FileJobSink>(AtomicFile(target));
    } catch (const FileWriteError& e) {
        result.errorCode = e.error();
        result.message = "Cannot write the printer file " + file + " in folder " + folder.string() + ": " +
                         systemErrorText(result.errorCode);
    }
}

}  // namespace nj4::platform::detail
