// The filter program as CUPS runs it: raster in, printer stream out (as the
// page is ripped), CUPS message lines on stderr; SIGTERM in the middle of a
// page ends the job cleanly: the rows sent so far and the job trailer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <thread>

#include "damaged_profiles.h"
#include "tests/support/raster_fixture.h"
#include "tests/support/run_capture.h"
#include "temp_home.h"
#include "tools/decode/printer_file.h"
#include "tests/support/file_contents.h"

namespace {

const std::string kFilter = NJ4_FILTER_PATH;
const std::string kPpd = NJ4_PPD_SOURCE_PATH;
const std::string kOptions = "ProfileName=None UseDefaultSeparation=True";

// A white page with a black row band from `bandTop` for `bandRows` rows.
nj4::test::RasterPageSpec bandPage(unsigned width, unsigned height, unsigned bandTop, unsigned bandRows) {
    nj4::test::RasterPageSpec p;
    p.width = width;
    p.height = height;
    p.pixels.assign(std::size_t(width) * height * 3, 255);
    for (unsigned y = bandTop; y < bandTop + bandRows; ++y)
        std::fill_n(p.pixels.begin() + std::ptrdiff_t(y) * width * 3, width * 3, 0);
    return p;
}

std::vector<std::string> filterEnv(const nj4::test::TempDir& home) {
    return {"PPD=" + kPpd, "OSTRANDRIP_HOME=" + home.path().string(), "TMPDIR=" + home.path().string()};
}

TEST(FilterProgram, WritesOneNovaJetJobPerPageToStandardOutput) {
    nj4::test::TempDir dir;
    ASSERT_TRUE(nj4::test::writeRasterFile((dir / "in.ras").string(), {bandPage(64, 40, 10, 5)}));
    const auto out = dir / "out.prn";
    const auto r = nj4::test::runCapture({kFilter, "7", "user", "title", "1", kOptions, (dir / "in.ras").string()},
                                         filterEnv(dir), {}, out.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("PAGE: 1 1"), std::string::npos) << r.output;

    std::int64_t top = -1, bottom = -1;
    const auto job =
        nj4::decode::DecodePrinterStream(nj4::test::readFileBytes(out), {}, [&](std::int64_t row, const auto& levels) {
            for (const auto& plane : levels)
                if (std::any_of(plane.begin(), plane.end(), [](std::uint8_t v) { return v != 0; })) {
                    if (top < 0) top = row;
                    bottom = row;
                }
        });
    EXPECT_EQ(job.rasterWidth, 64);
    EXPECT_EQ(job.rasterHeight, 40);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(bottom, 14);
}

TEST(FilterProgram, ReportsAMissingPlugInAsAnError) {
    nj4::test::TempDir dir;
    ASSERT_TRUE(nj4::test::writeRasterFile((dir / "in.ras").string(), {bandPage(8, 8, 0, 1)}));
    auto env = filterEnv(dir);
    env.push_back("NOVAJET4_PLUGIN=" + (dir / "missing.so").string());
    const auto r =
        nj4::test::runCapture({kFilter, "7", "user", "title", "1", kOptions, (dir / "in.ras").string()}, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("ERROR: Cannot load the NovaJet 4 driver"), std::string::npos) << r.output;
}

// A damaged profile's reason, word for word, is the filter's ERROR: line,
// and the last one, so that it becomes the job's state message.
TEST(FilterProgram, ADamagedProfileIsTheErrorLine) {
    nj4::test::TempDir dir;
    ASSERT_TRUE(nj4::test::writeRasterFile((dir / "in.ras").string(), {bandPage(8, 8, 0, 1)}));
    const auto data = dir / "data";
    for (const auto& p : nj4::test::WriteDamagedProfiles(data / "Profiles")) {
        auto env = filterEnv(dir);
        env.push_back("OSTRANDRIP_DATA=" + data.string());
        const std::string options = "ProfileName=Custom." + p.name;
        const auto r = nj4::test::runCapture({kFilter, "7", "user", "title", "1", options, (dir / "in.ras").string()},
                                             env, {}, (dir / "out.prn").string());
        EXPECT_EQ(r.status, 1) << p.name << ": " << r.output;
        const std::string line = "ERROR: " + p.message + "\n";
        EXPECT_NE(r.output.find(line), std::string::npos) << p.name << ": " << r.output;
        EXPECT_EQ(r.output.rfind("ERROR: "), r.output.rfind(line)) << p.name << ": " << r.output;
    }
}

// Page headers claiming more than the printer can print are refused before
// the driver allocates anything for them, and so is a colour space number
// outside the header's enumeration; a page size name without its
// terminating zero still prints.
TEST(FilterProgram, RefusesPagesBeyondThePrintersLimits) {
    struct Case {
        const char* file;
        int status;
        const char* message;
    };
    for (const Case& c : {Case{"huge-page-186-bytes.ras", 1, "ERROR: The raster page header is out of range"},
                          Case{"huge-page-861-bytes.ras", 1, "ERROR: The raster page header is out of range"},
                          Case{"page-size-name-64-bytes.ras", 0, "PAGE: 1 1"},
                          Case{"colour-space-not-an-enumerator.ras", 1, "colour space 134217729"}}) {
        nj4::test::TempDir dir;
        const std::string raster = std::string(NJ4_TEST_DATA_DIR) + "/reproducers/raster/" + c.file;
        const auto r = nj4::test::runCapture({kFilter, "7", "user", "title", "1", kOptions, raster}, filterEnv(dir), {},
                                             (dir / "out.prn").string());
        EXPECT_EQ(r.status, c.status) << c.file << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.file << "\n" << r.output;
    }
}

// Reads stderr of the child until `text` appears (or the pipe closes).
bool waitForText(int fd, const std::string& text, std::string& seen) {
    char buf[512];
    while (seen.find(text) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 60000) <= 0) return false;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, std::size_t(n));
    }
    return true;
}

TEST(FilterProgram, SigtermInThePageEndsTheJobWithItsTrailer) {
    nj4::test::TempDir dir;
    // The raster goes through a pipe: the header and the first rows, then
    // SIGTERM once the filter prints the page, then the rest.
    const auto page = bandPage(32, 64, 0, 64);
    const std::string rasterFile = (dir / "in.ras").string();
    ASSERT_TRUE(nj4::test::writeRasterFile(rasterFile, {page}));
    const auto raster = nj4::test::readFileBytes(rasterFile);
    const std::size_t rowBytes = 32 * 3;
    const std::size_t head = raster.size() - 60 * rowBytes;  // header and four rows

    int in[2], err[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(err), 0);
    const auto out = dir / "out.prn";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    const pid_t pid = nj4::test::spawnProgram({kFilter, "7", "user", "title", "1", kOptions}, filterEnv(dir), &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_GE(pid, 0);
    close(in[0]);
    close(err[1]);
    signal(SIGPIPE, SIG_IGN);

    ASSERT_EQ(write(in[1], raster.data(), head), ssize_t(head));
    std::string messages;
    EXPECT_TRUE(waitForText(err[0], "INFO: Printing page 1", messages)) << messages;
    kill(pid, SIGTERM);
    (void)!write(in[1], raster.data() + head, raster.size() - head);
    close(in[1]);
    waitForText(err[0], "\x01", messages);  // read to the end
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << messages;
    EXPECT_EQ(WEXITSTATUS(status), 0) << messages;
    EXPECT_NE(messages.find("INFO: Job canceled"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("PAGE:"), std::string::npos) << messages;
    // The printer is not left waiting: the job it got ends with its trailer.
    const auto job = nj4::decode::DecodePrinterStream(nj4::test::readFileBytes(out));
    EXPECT_TRUE(job.rasterEnded && job.trailer) << messages;
    EXPECT_LT(job.rows, 64);
    // The filter leaves nothing behind: only what the test made is there.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("rastertonovajet4-", 0), std::string::npos) << entry.path();
}

}  // namespace

namespace {

// Reads to the end of the pipe.
std::vector<std::uint8_t> readAll(int fd) {
    std::vector<std::uint8_t> bytes;
    char buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    return bytes;
}

}  // namespace

// A 5 m banner: the device (a pipe the test reads only once at first, a
// slow sink) gets the first bytes while the page is still being ripped: the
// raster is handed over in two parts, the second only once the first bytes
// have arrived. Then the whole page arrives, trailer included.
TEST(FilterProgram, ABannersFirstBytesReachTheDeviceBeforeThePageIsFinished) {
    nj4::test::TempDir dir;
    constexpr unsigned kDpi = 150, kWidth = 150, kFirstPartRows = 5000;
    constexpr double kLengthPoints = 5000.0 / 25.4 * 72;  // 5 m
    const unsigned rows = unsigned(kLengthPoints / 72 * kDpi);
    nj4::test::RasterPageSpec banner;
    banner.dpi = kDpi;
    banner.width = kWidth;
    banner.height = rows;
    banner.widthPoints = 72;
    banner.lengthPoints = kLengthPoints;
    banner.pixels.assign(std::size_t(kWidth) * rows * 3, 128);  // mid grey: dots in every ink, every row
    const std::string rasterFile = (dir / "banner.ras").string();
    ASSERT_TRUE(nj4::test::writeRasterFile(rasterFile, {banner}));
    const auto raster = nj4::test::readFileBytes(rasterFile);
    const std::size_t firstPart = raster.size() - std::size_t(rows - kFirstPartRows) * kWidth * 3;

    int in[2], out[2], err[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[1], out[0], err[0]}) posix_spawn_file_actions_addclose(&actions, fd);
    const pid_t pid = nj4::test::spawnProgram({kFilter, "7", "user", "banner", "1", kOptions + " PrintMode=DRAFT"},
                                              filterEnv(dir), &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_GE(pid, 0);
    for (int fd : {in[0], out[1], err[1]}) close(fd);
    signal(SIGPIPE, SIG_IGN);

    std::promise<void> firstBytesSeen;
    std::thread writer([&, seen = firstBytesSeen.get_future()]() mutable {
        auto put = [&](std::size_t from, std::size_t to) {
            for (std::size_t at = from; at < to;) {
                const ssize_t n = write(in[1], raster.data() + at, to - at);
                if (n <= 0) return;
                at += std::size_t(n);
            }
        };
        put(0, firstPart);
        seen.wait();
        put(firstPart, raster.size());
        close(in[1]);
    });

    // The slow sink's first read, while the rest of the raster is held back.
    pollfd first{out[0], POLLIN, 0};
    const bool arrived = poll(&first, 1, 30000) == 1;
    std::vector<std::uint8_t> stream(4096);
    const ssize_t n = arrived ? read(out[0], stream.data(), stream.size()) : 0;
    stream.resize(std::size_t(std::max<ssize_t>(n, 0)));
    firstBytesSeen.set_value();
    EXPECT_TRUE(arrived && n > 0) << "no byte while the page was not yet finished";

    const auto rest = readAll(out[0]);
    stream.insert(stream.end(), rest.begin(), rest.end());
    const auto tail = readAll(err[0]);
    const std::string messages(tail.begin(), tail.end());
    writer.join();
    close(out[0]);
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << messages;
    EXPECT_NE(messages.find("PAGE: 1 1"), std::string::npos) << messages;
    const auto job = nj4::decode::DecodePrinterStream(stream);
    EXPECT_EQ(job.rows, rows);
    EXPECT_TRUE(job.rasterEnded && job.trailer);
}
