/*
 * Exercises the on-disk cache of ink separation tables: how a checksum becomes a file name, when
 * there is room to cache, and how table files are written, read back and pruned. The file tests
 * build a path with TableCacheName, fill it with WriteTableCache and load it with ReadTableCache.
 * The ink count is given to both calls, because a file whose size does not match it is refused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "Drivers/separation/table_cache.h"
#include "temp_home.h"

namespace nj4 {
namespace {

// The pattern shifts by one for each ink and by seed, so swapped tables or tables from another
// seed compare unequal: ink 0 begins with 3 for seed 3 and with 9 for seed 9.
SeparationState withTables(int inks, std::uint8_t seed) {
    SeparationState s;
    for (int n = 0; n < inks; ++n) {
        s.SeparationTable[n].resize(kTableBytes);
        for (std::size_t i = 0; i < kTableBytes; ++i)
            s.SeparationTable[n][i] = static_cast<std::uint8_t>(i * 31 + n + seed);
    }
    return s;
}

// Counts entries without going into subfolders. directory_iterator throws when dir does not exist,
// so a count also proves that the folder is there.
std::size_t filesIn(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(TableChecksum, OfAbcAndTheCacheName) {
    // Each step is byte + h x 131: 97, then 98 + 97 x 131 = 12805, then 99 + 12805 x 131 =
    // 1677554, which is 001998F2 in hex.
    EXPECT_EQ(TableChecksum("abc", 0), 1677554u);
    EXPECT_EQ(TableCacheName(1677554u, "/tmp/x"), std::filesystem::path("/tmp/x/~OS#001998F2.tmp"));
    EXPECT_EQ(TableCacheName(0xABCDEF12u, "d").filename(), "~OS#ABCDEF12.tmp");
    const std::uint8_t high[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(TableChecksum(high, 0xFFFFFFFFu), [] {
        std::uint32_t h = 0xFFFFFFFFu;
        for (int i = 0; i < 5; ++i) h = 0xFFu + h * 131u;
        return h;
    }()) << "wraps in 32 bits";
}

TEST(CacheSpaceAvailable, NeedsMoreThan500MiB) {
    const auto free = [](std::optional<std::uint64_t> v) { return [v](const std::filesystem::path&) { return v; }; };
    // Exactly the minimum is not enough, and an unknown amount of free space counts as too little.
    EXPECT_FALSE(CacheSpaceAvailable("/", free(kCacheMinimumFreeBytes)));
    EXPECT_TRUE(CacheSpaceAvailable("/", free(kCacheMinimumFreeBytes + 1)));
    EXPECT_FALSE(CacheSpaceAvailable("/", free(std::nullopt)));
}

TEST(TableCacheFile, RoundTripsAndRefusesAnotherSize) {
    test::TempDir dir;
    // Nothing here creates the OstrandRip folder, so WriteTableCache has to.
    const auto file = TableCacheName(42, dir / "OstrandRip");
    const SeparationState written = withTables(6, 3);
    WriteTableCache(file, written, 6);
    EXPECT_EQ(std::filesystem::file_size(file), 6 * kTableBytes);
    EXPECT_EQ(filesIn(dir / "OstrandRip"), 1u) << "no temporary file is left";

    SeparationState read;
    ASSERT_TRUE(ReadTableCache(file, read, 6));
    for (int n = 0; n < 6; ++n) EXPECT_EQ(read.SeparationTable[n], written.SeparationTable[n]) << n;

    // Seed 9 differs from the file's seed 3, so a read that copied tables before checking the size
    // would be noticed.
    SeparationState other = withTables(4, 9);
    EXPECT_FALSE(ReadTableCache(file, other, 4)) << "a file for another channel count";
    EXPECT_EQ(other.SeparationTable[0], withTables(4, 9).SeparationTable[0]) << "tables untouched";
    std::filesystem::resize_file(file, 6 * kTableBytes - 1);
    EXPECT_FALSE(ReadTableCache(file, read, 6));
    EXPECT_FALSE(ReadTableCache(dir / "missing.tmp", read, 6));
}

TEST(TableCacheFile, AWriteThatFailsLeavesNothingAndSaysWhy) {
    test::TempDir dir;
    // A plain file at the folder's path makes creating the folder impossible, whatever rights the
    // test runs with.
    std::ofstream(dir / "blocker") << "a file where the folder should be";
    const auto file = TableCacheName(1, dir / "blocker");
    try {
        WriteTableCache(file, withTables(4, 0), 4);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

// The cache lives in the machine's shared temporary folder: only a private
// folder of this user's is ever used, so nobody else can plant tables.
TEST(TableCacheFolder, IsPrivateToTheUser) {
    test::TempHome home;  // TMPDIR inside the test's own folder
    const auto folder = DefaultTableCacheFolder();
    ASSERT_TRUE(folder);
    struct stat st {};
    ASSERT_EQ(::lstat(folder->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    namespace fs = std::filesystem;
    const fs::path open = home.tempFolder() / "open";
    fs::create_directory(open);
    // create_directory is subject to the umask, so the write bits for others are set explicitly.
    fs::permissions(open, fs::perms::all);
    EXPECT_FALSE(PrivateCacheFolder(open)) << "writable by others";
    const fs::path link = home.tempFolder() / "link";
    // The target is the folder accepted above, so the link itself is the ground for refusal.
    fs::create_directory_symlink(*folder, link);
    EXPECT_FALSE(PrivateCacheFolder(link)) << "a link to a folder";
    std::ofstream(home.tempFolder() / "file") << "x";
    EXPECT_FALSE(PrivateCacheFolder(home.tempFolder() / "file")) << "not a folder";
}

// The cache stays within its size: the least recently used files go first
// (reading one counts as a use), never the one just written, and files that
// are not cache files stay.
TEST(TableCachePrune, RemovesTheLeastRecentlyUsedBeyondTheLimit) {
    test::TempDir dir;
    SeparationState s;
    s.SeparationTable[0].assign(kTableBytes, 7);
    const auto t0 = std::filesystem::file_time_type::clock::now() - std::chrono::hours(10);
    std::vector<std::filesystem::path> files;
    for (std::uint32_t i = 0; i < 5; ++i) {
        files.push_back(TableCacheName(0x1000 + i, dir.path()));
        WriteTableCache(files.back(), s, 1);
        // The writes follow one another too closely to be ordered by time, so the ages are set an
        // hour apart.
        std::filesystem::last_write_time(files.back(), t0 + std::chrono::hours(i));  // file 0 is the oldest
    }
    std::ofstream(dir / "other.tmp") << std::string(2 * kTableBytes, 'x');
    SeparationState read;
    ASSERT_TRUE(ReadTableCache(files[0], read, 1));  // used now: the newest

    // Five tables against a limit of three means two must go. By age the order is 1, 2, 3, 4, 0;
    // file 1 is passed over, so 2 and 3 go.
    EXPECT_EQ(PruneTableCache(dir.path(), 3 * kTableBytes, files[1]), 2);
    const std::vector<bool> kept = {true, true, false, false, true};  // 1 is kept, 2 and 3 were the oldest
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(std::filesystem::exists(files[i]), kept[i]) << i;
    EXPECT_TRUE(std::filesystem::exists(dir / "other.tmp"));
    EXPECT_EQ(PruneTableCache(dir.path(), 3 * kTableBytes), 0) << "within the limit: nothing goes";
}

}  // namespace
}  // namespace nj4
