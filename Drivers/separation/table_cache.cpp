/*
 * Keeps finished separation tables on disk so that a later job with the same inputs can read them
 * instead of computing them. TableChecksum folds the inputs into 32 bits, TableCacheName turns the
 * result into a file name, and WriteTableCache and ReadTableCache store and load the channels one
 * after another without any header, so the size is all that a read checks. A read also renews the
 * file's modification time, which sets the order in which PruneTableCache deletes.
 */
#include "Drivers/separation/table_cache.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/system.h"

namespace nj4 {

namespace {

constexpr std::uint32_t kChecksumFactor = 131;

std::runtime_error cacheError(const std::filesystem::path& file, const std::string& why) {
    return std::runtime_error("Could not write the separation cache file " + file.string() + ": " + why);
}

// Loops because read may return fewer bytes than asked for. A return of 0 with bytes still due
// means the file ended early and counts as a failure.
bool readAll(int fd, std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::uint32_t TableChecksum(std::span<const std::uint8_t> bytes, std::uint32_t seed) {
    // The order of the bytes counts: from seed 0, the bytes 1, 2 give 2 + 1 * 131 = 133, while 2,
    // 1 give 263. Passing one result as the next seed chains several inputs.
    for (const std::uint8_t b : bytes) seed = b + seed * kChecksumFactor;
    return seed;
}

std::uint32_t TableChecksum(const std::string& text, std::uint32_t seed) {
    return TableChecksum(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), seed);
}

std::filesystem::path TableCacheName(std::uint32_t checksum, const std::filesystem::path& cacheFolder) {
    char name[32];
    std::snprintf(name, sizeof name, "~OS#%08X.tmp", checksum);
    return cacheFolder / name;
}

bool PrivateCacheFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR. A folder that was already
    // there (EEXIST) has to pass the same test as a new one.
    if (::lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<std::filesystem::path> DefaultTableCacheFolder() {
    const std::filesystem::path folder = platform::tempFolder() / ("OstrandRip-" + std::to_string(::geteuid()));
    if (!PrivateCacheFolder(folder)) return std::nullopt;
    return folder;
}

bool CacheSpaceAvailable(const std::filesystem::path& tempDir, const FreeSpaceQuery& freeSpace) {
    const std::optional<std::uint64_t> free = freeSpace ? freeSpace(tempDir) : platform::freeSpace(tempDir);
    // An unknown amount of free space counts as too little.
    return free && *free > kCacheMinimumFreeBytes;
}

bool ReadTableCache(const std::filesystem::path& file, SeparationState& s, int inkCount) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size != kTableBytes * std::size_t(inkCount)) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The tables are gathered here first, so a read that fails halfway leaves s as it was.
    // inkCount must not exceed kSeparationChannels, the size of this array.
    std::array<SeparationTableBytes, kSeparationChannels> read;
    bool ok = true;
    for (int n = 0; n < inkCount && ok; ++n) {
        read[n].resize(kTableBytes);
        ok = readAll(fd, read[n].data(), kTableBytes);
    }
    if (ok) ::futimens(fd, nullptr);  // used now: the last to go when the cache is pruned
    ::close(fd);
    if (!ok) return false;
    for (int n = 0; n < inkCount; ++n) s.SeparationTable[n] = std::move(read[n]);
    return true;
}

namespace {

bool isCacheFileName(const std::string& name) {
    constexpr std::string_view prefix = "~OS#", suffix = ".tmp";
    constexpr std::size_t hexDigits = 8;
    if (name.size() != prefix.size() + hexDigits + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return std::all_of(name.begin() + std::ptrdiff_t(prefix.size()),
                       name.begin() + std::ptrdiff_t(prefix.size() + hexDigits),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

int PruneTableCache(const std::filesystem::path& folder, std::uint64_t limitBytes, const std::filesystem::path& keep) {
    struct Entry {
        std::filesystem::path path;
        std::filesystem::file_time_type used;
        std::uint64_t bytes;
    };
    std::vector<Entry> files;
    std::uint64_t total = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code fileEc;
        if (!e.is_regular_file(fileEc) || !isCacheFileName(e.path().filename().string())) continue;
        const auto bytes = e.file_size(fileEc);
        const auto used = e.last_write_time(fileEc);
        if (fileEc) continue;
        files.push_back({e.path(), used, bytes});
        total += bytes;
    }
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    int removed = 0;
    // Oldest first: with a limit of 64 MiB and files of 30, 30 and 10 MiB, the total of 70 drops
    // to 40 after one removal and the loop ends.
    for (const Entry& f : files) {
        if (total <= limitBytes) break;
        // The kept file still counts towards the total. It is matched by its spelling, so it needs
        // the same folder prefix as `folder`.
        if (f.path == keep) continue;
        if (std::filesystem::remove(f.path, ec)) {
            total -= f.bytes;
            ++removed;
        }
    }
    return removed;
}

void WriteTableCache(const std::filesystem::path& file, const SeparationState& s, int inkCount) {
    // Checked before the file is opened, so an incomplete table leaves an existing cache file
    // alone.
    for (int n = 0; n < inkCount; ++n)
        if (s.SeparationTable[n].size() != kTableBytes)
            throw cacheError(file, "separation table " + std::to_string(n) + " is incomplete");
    // The cache is made again whenever it is missing, so it needs no flush.
    try {
        platform::AtomicFile out(file, {.sync = platform::Sync::None, .createFolders = true});
        for (int n = 0; n < inkCount; ++n) out.write(s.SeparationTable[n].data(), kTableBytes);
        out.commit();
    } catch (const platform::FileWriteError& e) {
        throw cacheError(file, e.reason());
    }
}

}  // namespace nj4
