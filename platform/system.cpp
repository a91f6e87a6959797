// System services: ticks, folders, free space, error texts.
#include "platform/system.h"

#include "platform/ini.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <mutex>
#include <system_error>

namespace nj4::platform {
namespace {

// Wraps environment variables, POSIX calls and std::filesystem in small functions that report
// failure by their result. Some also leave an error code in tLastError, which is kept per thread
// and not cleared by a later success, so lastSystemError() means something only right after a
// failure. Folders are worked out anew at each call; the one kept is the host folder, shared by
// the threads under its mutex.
constexpr const char* kAppFolder = "ostrandrip";
constexpr const char* kFormatMessageFallback = "Error in FormatMessage: ";

std::string envOr(const char* name, const std::string& fallback = {}) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

thread_local int tLastError = 0;

struct HostFolderState {
    std::mutex mutex;
    std::filesystem::path folder;  // empty until the host sets it
};
HostFolderState& hostFolderState() {
    static HostFolderState state;
    return state;
}

// $HOME, else the home folder of the account.
std::filesystem::path homeFolder() {
    if (auto home = envOr("HOME"); !home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

}  // namespace

std::uint32_t tickCount() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    // The cut to 32 bits makes the count wrap, so compare ticks by unsigned 32-bit subtraction:
    // from 4294967290 to 4 is 10 ms.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

std::filesystem::path userFolder() {
    std::filesystem::path folder;
    if (auto home = envOr("OSTRANDRIP_HOME"); !home.empty())
        folder = home;
    else if (auto xdg = envOr("XDG_CONFIG_HOME"); !xdg.empty())
        folder = std::filesystem::path(xdg) / kAppFolder;
    else
        folder = homeFolder() / ".config" / kAppFolder;
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        // Only the last folder gets mode 0700: parents made on the way keep what the umask gives,
        // and a folder that already existed is left as it is.
        if (!ec) ::chmod(folder.c_str(), 0700);
    }
    return folder;
}

std::filesystem::path tempFolder() { return std::filesystem::path(envOr("TMPDIR", "/tmp")) / ""; }

std::optional<std::uint64_t> freeSpace(const std::filesystem::path& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) {
        setLastSystemError(errno);
        return std::nullopt;
    }
    // f_bavail counts blocks of f_frsize bytes. Both are widened first: 2000000 blocks of 4096
    // bytes no longer fit 32 bits.
    return std::uint64_t(st.f_bavail) * std::uint64_t(st.f_frsize);
}

bool folderExists(const std::filesystem::path& folder) {
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

bool createFolders(const std::filesystem::path& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) setLastSystemError(ec.value());
    // The folder's state decides, not ec, so one that was there already counts as success.
    return folderExists(folder);
}

std::filesystem::path hostProgramFolder() {
    auto& state = hostFolderState();
    std::lock_guard lock(state.mutex);
    if (!state.folder.empty()) return state.folder;
    if (auto data = envOr("OSTRANDRIP_DATA"); !data.empty()) return data;
    return executableFolder();
}

void setHostProgramFolder(std::filesystem::path folder) {
    auto& state = hostFolderState();
    std::lock_guard lock(state.mutex);
    // An empty path undoes an earlier call: hostProgramFolder() then falls back to its defaults.
    state.folder = std::move(folder);
}

int lastSystemError() { return tLastError; }
void setLastSystemError(int code) { tLastError = code; }

std::string systemErrorText(int code) {
    char buffer[256] = {};
    // The GNU strerror_r returns a pointer that may or may not be `buffer`.
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    const std::string unknownPrefix = "Unknown error";
    // glibc answers "Unknown error 9999" for a code it does not know; that becomes "Error in
    // FormatMessage: 9999".
    if (!text || !*text || std::string(text).rfind(unknownPrefix, 0) == 0)
        return kFormatMessageFallback + std::to_string(code);
    return text;
}

bool writePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file) {
    if (file.empty() || section.empty()) return false;
    std::filesystem::path path(file);
    if (path.is_relative()) path = userFolder() / path;
    try {
        IniFile ini(path);
        ini.writeString(section, key, value);
        ini.save();
        return true;
    } catch (const IniError&) {
        // EIO stands in when errno is 0, so a failure never stores the code for success.
        setLastSystemError(errno ? errno : EIO);
        return false;
    }
}

int threadCap() {
    if (const char* env = std::getenv(kThreadsVariable)) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        // The whole text must be a number: "8" gives 8, while "8x" and "-2" fall through to the
        // core count. The cap comes before the cast, so "10000" gives 4096 and a huge value cannot
        // overflow the int.
        if (end != env && *end == '\0' && n > 0) return static_cast<int>(std::min<long>(n, 4096));
    }
    // hardware_concurrency() may return 0 when the count is unknown; the result is still at least
    // 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace nj4::platform
