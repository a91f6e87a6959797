/*
 * Checks a PNG writer by reading its files back with libpng and by looking at what a failure
 * leaves behind. Pictures are written either in one call or row by row, and the row form counts
 * only once finish() has succeeded. The failure cases compare the folder and the number of open
 * descriptors with the state before. A file size limit on the process stands in for a full disk.
 */
#include "platform/png_writer.h"

#include "temp_home.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <vector>

using namespace nj4::platform;
namespace fs = std::filesystem;

namespace {

// Uses libpng's simplified interface, which converts to the format asked for. Any failure gives an
// empty vector, which then differs from the expected pixels; width and height are set only on
// success.
std::vector<std::uint8_t> readPng(const fs::path& file, std::uint32_t format, std::uint32_t& width,
                                  std::uint32_t& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = format;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = image.width;
    height = image.height;
    return pixels;
}

// The directory iterator holds a descriptor of its own and counts it too. That happens in every
// call, so two results can be compared, though neither is the exact number.
int openDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Lets a file grow to `bytes` at most; a longer write fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process when the limit is passed. Ignoring it before the
        // limit is set lets the write return an error instead.
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit is lowered; the hard one stays, so the destructor may raise the
        // limit again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Runs during unwinding as well, so the limit is gone before the test reports the exception.
    // The limit is lifted first, while the signal is still ignored.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    void (*oldSignal_)(int);
};

}  // namespace

TEST(PngWriter, WritesGreyAndRgbRowsThatReadBack) {
    nj4::test::TempDir dir;
    const std::uint32_t width = 5, height = 3;
    std::vector<std::uint8_t> rgb(width * height * 3), grey(width * height);
    // Values wrap at 256: the last of the 45 bytes is 44 * 7 = 308, stored as 52.
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = std::uint8_t(i * 7);
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = std::uint8_t(255 - i * 11);

    writePng(dir / "rgb.png", width, height, PngColour::Rgb, rgb.data(), width * 3);
    PngWriter png(dir / "grey.png", width, height, PngColour::Grey);
    for (std::uint32_t y = 0; y < height; ++y) png.writeRow(grey.data() + y * width);
    png.finish();

    std::uint32_t w = 0, h = 0;
    EXPECT_EQ(readPng(dir / "rgb.png", PNG_FORMAT_RGB, w, h), rgb);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(readPng(dir / "grey.png", PNG_FORMAT_GRAY, w, h), grey);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(isAtomicTemporary(entry.path())) << entry.path();
}

// Every way a PNG can fail once its file is open: the folder ends up as it
// was, with no temporary file and no handle left open.
TEST(PngWriter, AFailureLeavesNoFileAndNoOpenHandle) {
    nj4::test::TempDir dir;
    const std::vector<std::uint8_t> row(3000 * 3, 0x5a);
    // Pseudo-random bytes hardly compress, so a single row of 9000 bytes already exceeds the
    // 4096-byte limit. The constant row used by the other cases would shrink to almost nothing.
    const std::vector<std::uint8_t> noise = [] {
        std::vector<std::uint8_t> v(3000 * 3);
        std::uint32_t x = 1;
        for (auto& b : v) b = std::uint8_t((x = x * 1664525u + 1013904223u) >> 24);
        return v;
    }();
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> run;
    };
    const std::vector<Case> cases = {
        {"disk full while writing rows",
         [&](const fs::path& file) {
             FileSizeLimit limit(4096);
             writePng(file, 3000, 50, PngColour::Rgb, noise.data(), 0);
         }},
        {"fewer rows than the height",
         [&](const fs::path& file) {
             PngWriter png(file, 3000, 2, PngColour::Rgb);
             png.writeRow(row.data());
             png.finish();
         }},
        {"more rows than the height",
         [&](const fs::path& file) {
             PngWriter png(file, 3000, 1, PngColour::Rgb);
             png.writeRow(row.data());
             png.writeRow(row.data());
         }},
        {"empty picture", [&](const fs::path& file) { writePng(file, 0, 0, PngColour::Grey, nullptr, 0); }},
        {"folder missing",
         [&](const fs::path& file) {
             writePng(file.parent_path() / "no" / "x.png", 1, 1, PngColour::Grey, row.data(), 1);
         }},
    };
    // Taken once before the cases, so a handle leaked by one of them also shows in those after it.
    const int handles = openDescriptors();
    for (const auto& c : cases) {
        const fs::path file = dir / "picture.png";
        EXPECT_THROW(c.run(file), FileWriteError) << c.name;
        EXPECT_TRUE(fs::is_empty(dir.path())) << c.name;
        EXPECT_EQ(openDescriptors(), handles) << c.name;
    }
}

TEST(PngWriter, DestroyedBeforeFinishLeavesNothing) {
    nj4::test::TempDir dir;
    const std::vector<std::uint8_t> row(8, 1);
    {
        // The inner scope destroys the writer after one of four rows and without finish(), so its
        // destructor has to remove what was begun.
        PngWriter png(dir / "unfinished.png", 8, 4, PngColour::Grey);
        png.writeRow(row.data());
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}
