#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <system_error>

namespace nj4::platform {

namespace {

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::string randomSuffix() {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    std::minstd_rand random(seed ^ (unsigned(::getpid()) << 16) ^ counter.fetch_add(1));
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
    return suffix;
}

// Creates a new temporary next to `target`. The mode 0666 lets the kernel
// apply the umask, as for any new file; commit() copies an existing
// target's permissions over it.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temp) {
    const std::filesystem::path folder = folderOf(target);
    const std::string stem =
        "." + target.filename().string() + std::string(kAtomicTempMarker) + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder / (stem + randomSuffix());
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void syncFolder(const std::filesystem::path& folder, const std::filesystem::path& target) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) throw FileWriteError(target, std::string("flushing the folder: ") + std::strerror(error), error);
}

// The process that made a temporary, from its name; 0 when the name has
// none (the form without a process number).
pid_t writerOf(const std::string& name) {
    const std::size_t marker = name.rfind(kAtomicTempMarker);
    const std::size_t dot = name.rfind('.');
    if (marker == std::string::npos || dot <= marker + kAtomicTempMarker.size()) return 0;
    pid_t pid = 0;
    for (std::size_t i = marker + kAtomicTempMarker.size(); i < dot; ++i) pid = pid * 10 + (name[i] - '0');
    return pid;
}

// True when the temporary can no longer be written: its process is gone, or
// (for names without a process) it is older than kStaleTemporaryAge.
bool isStale(const std::string& name, const struct stat& st) {
    const pid_t pid = writerOf(name);
    if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) return true;
    return std::chrono::system_clock::from_time_t(st.st_mtime) < std::chrono::system_clock::now() - kStaleTemporaryAge;
}

// Temporaries of this writer that a killed process left behind, removed
// once per folder and process when the folder is first written: those
// whose process is gone, and any older than a day. Only regular files of
// the current user with this writer's names go.
void removeStaleTemporaries(const std::filesystem::path& folder) {
    static std::mutex lock;
    static std::set<std::string> cleaned;
    {
        std::lock_guard<std::mutex> guard(lock);
        std::error_code ec;
        const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
        if (!cleaned.insert((ec ? folder : canonical).string()).second) return;
    }
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        struct stat st {};
        if (!isAtomicTemporary(p) || ::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (isStale(p.filename().string(), st)) ::unlink(p.c_str());
    }
}

// An existing character or block device, pipe or socket (after links).
bool isDeviceOrPipe(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

}  // namespace

FileWriteError::FileWriteError(std::filesystem::path file, std::string reason, int error)
    : std::runtime_error("Cannot write " + file.string() + ": " + reason), file_(std::move(file)),
      reason_(std::move(reason)), error_(error) {}

bool isAtomicTemporary(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const std::size_t marker = name.rfind(kAtomicTempMarker);
    if (name.empty() || name.front() != '.' || marker == std::string::npos || marker == 0) return false;
    // ".NAME.nj4tmp." then six letters, or the writer's process number, "."
    // and six letters.
    const std::string_view rest = std::string_view(name).substr(marker + kAtomicTempMarker.size());
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return rest.size() == 6;
    const std::string_view pid = rest.substr(0, dot);
    return !pid.empty() && pid.size() <= 10 && pid.find_first_not_of("0123456789") == std::string_view::npos &&
           rest.size() == dot + 1 + 6;
}

AtomicFile::AtomicFile(std::filesystem::path target, AtomicOptions options)
    : target_(std::move(target)), options_(options) {
    if (target_.filename().empty()) throw FileWriteError(target_, "the name is not a file name");
    if (options_.createFolders && target_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(target_.parent_path(), ec);
        if (ec) throw FileWriteError(target_, "creating its folder: " + ec.message());
    }
    if (isDeviceOrPipe(target_)) {
        // Renaming over a device or a pipe would put a plain file in its
        // place (/dev/null, a printer port): such targets take the bytes
        // straight away, as any program writing to them does.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            const int error = errno;
            throw FileWriteError(target_, std::string("opening it: ") + std::strerror(error), error);
        }
        direct_ = true;
        return;
    }
    removeStaleTemporaries(folderOf(target_));
    fd_ = createTemporary(target_, temp_);
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        throw FileWriteError(target_, std::string("creating a temporary file: ") + std::strerror(error), error);
    }
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)), options_(other.options_), fd_(other.fd_),
      direct_(other.direct_) {
    other.fd_ = -1;
    other.temp_.clear();
}

AtomicFile::~AtomicFile() { abandon(); }

void AtomicFile::abandon() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

void AtomicFile::fail(const std::string& step, int error) {
    abandon();
    throw FileWriteError(target_, step + ": " + std::strerror(error), error);
}

std::size_t AtomicFile::writeSome(const void* data, std::size_t size, int& error) noexcept {
    error = 0;
    if (fd_ < 0) {
        error = EBADF;
        return 0;
    }
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += std::size_t(n);
    }
    return done;
}

void AtomicFile::write(const void* data, std::size_t size) {
    if (fd_ < 0) throw FileWriteError(target_, "the file is already closed");
    int error = 0;
    writeSome(data, size, error);
    if (error != 0) fail("writing", error);
}

void AtomicFile::seal() {
    if (fd_ < 0) throw FileWriteError(target_, "the file is already closed");
    struct stat existing {};
    if (!direct_ && ::stat(target_.c_str(), &existing) == 0 && ::fchmod(fd_, existing.st_mode & 07777) != 0)
        fail("setting permissions", errno);
    // Devices and pipes that cannot be flushed say so with EINVAL.
    if (options_.sync != Sync::None && ::fsync(fd_) != 0 && !(direct_ && errno == EINVAL)) fail("flushing", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail("closing", errno);
}

void AtomicFile::rename() {
    if (direct_) return;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) fail("replacing the file", errno);
    temp_.clear();
    if (options_.sync == Sync::DataAndFolder) syncFolder(folderOf(target_), target_);
}

void AtomicFile::commit() {
    seal();
    rename();
}

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, AtomicOptions options) {
    AtomicFile out(file, options);
    out.write(bytes);
    out.commit();
}

void StagedFiles::stage(const std::filesystem::path& file, std::string_view bytes) {
    AtomicFile out(file, options_);
    out.write(bytes);
    out.seal();
    staged_.push_back(std::move(out));
}

void StagedFiles::commit() {
    for (AtomicFile& file : staged_) file.rename();
    staged_.clear();
}

void checkWritableFolder(const std::filesystem::path& folder) {
    try {
        AtomicFile probe(folder / "write-test");
    } catch (const FileWriteError& e) {
        throw std::runtime_error("cannot write into the folder " + folder.string() + ": " + e.reason());
    }
}

}  // namespace nj4::platform
