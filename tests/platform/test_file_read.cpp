/*
 * Checks that a reader of whole files accepts regular files up to a byte limit and throws for
 * anything else. A symbolic link is followed to its target, and a file exactly as long as the
 * limit still passes. Each refusal must carry a message that names the cause.
 */
#include "platform/file_read.h"

#include "temp_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

using namespace nj4::platform;

namespace {

// Only regular files within the limit are read; everything else names the
// file and why.
TEST(FileRead, RegularFilesWithinTheLimitOnly) {
    nj4::test::TempDir dir;
    { std::ofstream(dir / "ten.txt", std::ios::binary) << "0123456789"; }
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did not
    // guard against this would hang the test here.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ::symlink("ten.txt", (dir / "link").c_str());
    EXPECT_EQ(readRegularFile(dir / "ten.txt", 10), "0123456789");
    EXPECT_EQ(readRegularFile(dir / "link", 10), "0123456789");
    struct Case {
        std::filesystem::path file;
        std::uintmax_t limit;
        std::string message;
    };
    for (const Case& c : {Case{dir / "ten.txt", 9, "ten.txt is 10 bytes; at most 9 are read"},
                          Case{"/dev/zero", kIniFileLimit, "/dev/zero is not a regular file"},
                          Case{dir / "fifo", kIniFileLimit, "fifo is not a regular file"},
                          Case{dir.path(), kIniFileLimit, "is not a regular file"},
                          Case{dir / "missing", kIniFileLimit, "Cannot read"}}) {
        try {
            readRegularFile(c.file, c.limit);
            ADD_FAILURE() << c.file << " was read";
        } catch (const FileReadError& e) {
            // Only a part of the message is compared, because the path of the temporary folder in
            // front of it changes from run to run.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
