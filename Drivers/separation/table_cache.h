// The separation table cache: a file per distinct set of table inputs in the
// temporary folder, named from a checksum of those inputs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "Drivers/separation/separation_state.h"

namespace nj4 {

// seed = byte + seed * 131 for each byte, wrapping in 32 bits.
std::uint32_t TableChecksum(std::span<const std::uint8_t> bytes, std::uint32_t seed);
std::uint32_t TableChecksum(const std::string& text, std::uint32_t seed);

// <cacheFolder>/~OS#XXXXXXXX.tmp with the checksum in upper-case hex.
std::filesystem::path TableCacheName(std::uint32_t checksum, const std::filesystem::path& cacheFolder);

// The user's own cache folder in the system temporary folder:
// "OstrandRip-<uid>". The temporary folder is shared by every user of the
// machine, so the folder is created private (mode 0700) and used only when it
// is a real folder owned by this user that nobody else can write; otherwise
// nullopt, and the job builds its tables without a cache (no file that
// another user planted is ever read as tables).
std::optional<std::filesystem::path> DefaultTableCacheFolder();

// True when `folder` is a directory (not a link) owned by this user with no
// group or other write permission, creating it with mode 0700 when missing.
bool PrivateCacheFolder(const std::filesystem::path& folder);

using FreeSpaceQuery = std::function<std::optional<std::uint64_t>(const std::filesystem::path&)>;
inline constexpr std::uint64_t kCacheMinimumFreeBytes = 500ull * 1048576ull;

// True when the file system of `tempDir` has more than 500 MiB free.
bool CacheSpaceAvailable(const std::filesystem::path& tempDir, const FreeSpaceQuery& freeSpace);

// Reads inkCount tables in channel order when the file holds exactly
// inkCount * 274,625 bytes; false (tables untouched) otherwise.
bool ReadTableCache(const std::filesystem::path& file, SeparationState& s, int inkCount);

// Writes the tables under a temporary name in the same folder and renames it
// over `file`, creating the folder when missing. Throws std::runtime_error
// naming the file and the reason; no partial file is left behind.
void WriteTableCache(const std::filesystem::path& file, const SeparationState& s, int inkCount);

// The cache keeps at most this many bytes of tables (about 55 four-ink or
// 27 eight-ink table sets); beyond it the least recently used files go.
inline constexpr std::uint64_t kTableCacheLimitBytes = 64ull * 1048576ull;

// Removes the least recently used cache files ("~OS#XXXXXXXX.tmp"; a read
// counts as a use) of `folder` until their total is at most `limitBytes`,
// never `keep`. Other files are left alone. Returns how many were removed.
int PruneTableCache(const std::filesystem::path& folder, std::uint64_t limitBytes,
                    const std::filesystem::path& keep = {});

}  // namespace nj4
