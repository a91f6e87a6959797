// Raw job into a file: written under a temporary name in the target's folder
// and renamed into place when the job closes, so a broken job never leaves a
// half-written printer file under the real name.
#include "spooler_backends.h"

#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace nj4::platform::detail {
namespace {

mode_t defaultFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

class FileJobSink final : public RawJobSink {
public:
    FileJobSink(int fd, std::string temp, std::string target)
        : fd_(fd), temp_(std::move(temp)), target_(std::move(target))
    {
    }
    ~FileJobSink() override
    {
        if (fd_ >= 0)
            abandon();
    }

    std::size_t write(const void* data, std::size_t count) override
    {
        if (fd_ < 0) {
            failed_ = true;
            return 0;
        }
        const char* p = static_cast<const char*>(data);
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::write(fd_, p + done, count - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                setLastSystemError(n < 0 ? errno : ENOSPC);
                failed_ = true;
                break;
            }
            done += std::size_t(n);
        }
        return done;
    }

    bool close() override
    {
        if (fd_ < 0)
            return false;
        bool ok = !failed_ && ::fchmod(fd_, defaultFileMode()) == 0 && ::fsync(fd_) == 0;
        ok = (::close(fd_) == 0) && ok;
        fd_ = -1;
        // A job with a failed write is incomplete; it must not replace the
        // file under its real name.
        if (ok && ::rename(temp_.c_str(), target_.c_str()) == 0)
            return true;
        setLastSystemError(errno);
        ::unlink(temp_.c_str());
        return false;
    }

    void abandon() override
    {
        if (fd_ < 0)
            return;
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
    }

    bool failed() const override { return failed_; }
    std::string describe() const override { return "file " + target_; }

private:
    int fd_;
    std::string temp_;
    std::string target_;
    bool failed_ = false;
};

}  // namespace

void openFileJob(const std::string& file, OpenResult& result)
{
    const std::filesystem::path target(file);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code ec;
    if (target.filename().empty() || std::filesystem::is_directory(target, ec)) {
        result.errorCode = EISDIR;
        result.message = "Cannot write the printer file " + file + ": it names a folder";
        return;
    }
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        result.errorCode = errno;
        result.message = "Cannot write the printer file " + file + " in folder " + folder.string() + ": " +
                         systemErrorText(result.errorCode);
        return;
    }
    result.sink = std::make_unique<FileJobSink>(fd, temp, file);
}

}  // namespace nj4::platform::detail
