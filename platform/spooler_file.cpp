// Raw job into a file: written under a temporary name in the target's folder
// and renamed into place when the job closes, so a broken job never leaves a
// half-written printer file under the real name.
#include "spooler_backends.h"

#include "platform/atomic_file.h"
#include "platform/system.h"

#include <cerrno>
#include <filesystem>

namespace nj4::platform::detail {
namespace {

class FileJobSink final : public RawJobSink {
public:
    explicit FileJobSink(AtomicFile file) : file_(std::move(file)) {}

    std::size_t write(const void* data, std::size_t count) override
    {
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
    bool close() override
    {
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
    try {
        result.sink = std::make_unique<FileJobSink>(AtomicFile(target));
    } catch (const FileWriteError& e) {
        result.errorCode = e.error();
        result.message = "Cannot write the printer file " + file + " in folder " + folder.string() + ": " +
                         systemErrorText(result.errorCode);
    }
}

}  // namespace nj4::platform::detail
