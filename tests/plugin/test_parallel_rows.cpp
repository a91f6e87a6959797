// The row pipeline on many threads writes the very bytes of the one-thread
// path: random jobs over every halftoning choice, ink set, dot style, pass
// count, direction, input type and odd width, run job after job in one
// driver each way (the random generator carries from job to job).
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/job.h"
#include "Drivers/plugin/job_status.h"
#include "Drivers/plugin/settings_record.h"
#include "novajet4/setting_ranges.h"
#include "tests/support/memory_sink.h"
#include "platform/ui.h"
#include "temp_home.h"

namespace nj4 {
namespace {

// What a picture holds across a row.
enum class Picture { Random, WhiteMargins, AllWhite, FlatBands };

struct JobCase {
    std::int32_t sourceWidth = 1, outWidth = 1, sourceHeight = 1, outHeight = 1;
    std::int32_t inputType = 1;  // 1 RGB, 2 Lab, 5 direct inks
    std::int32_t dither = 0, inkSet = 0, dotStyle = 0, passes = 4, noise = 5;
    std::uint8_t unidirectional = 0;
    int pages = 1;
    Picture picture = Picture::Random;
    unsigned seed = 0;
    // Every shortEvery-th source row is sent a few pixels short (0: none):
    // the pixels past its count keep the row before.
    int shortEvery = 0;

    std::string describe() const {
        return "source " + std::to_string(sourceWidth) + "x" + std::to_string(sourceHeight) + " out " +
               std::to_string(outWidth) + "x" + std::to_string(outHeight) + " input " + std::to_string(inputType) +
               " dither " + std::to_string(dither) + " inks " + std::to_string(inkSet) + " dots " +
               std::to_string(dotStyle) + " passes " + std::to_string(passes) + " noise " + std::to_string(noise) +
               " pages " + std::to_string(pages) + " picture " + std::to_string(static_cast<int>(picture)) +
               " short rows every " + std::to_string(shortEvery);
    }
};

// The four planes of source row y.
struct SourceRow {
    std::vector<std::uint8_t> planes[4];
};

SourceRow MakeSourceRow(const JobCase& c, std::int32_t y) {
    SourceRow row;
    std::mt19937 rng(c.seed * 7919u + static_cast<unsigned>(y));
    const std::int32_t w = c.sourceWidth;
    for (auto& p : row.planes) p.assign(static_cast<std::size_t>(w), 255);
    const std::int32_t margin = std::max(1, w / 4);
    for (std::int32_t x = 0; x < w; ++x) {
        bool inked = true;
        switch (c.picture) {
        case Picture::AllWhite: inked = false; break;
        case Picture::WhiteMargins: inked = x >= margin && x < w - margin && y % 5 != 0; break;
        default: break;
        }
        std::uint8_t v[4];
        if (!inked) {
            // Paper white in each input's terms: RGB 255, Lab L 255 a b 128,
            // direct inks no amount.
            const bool lab = c.inputType == 2, direct = c.inputType == 5;
            v[0] = direct ? 0 : 255;
            v[1] = v[2] = lab ? 128 : direct ? 0 : 255;
            v[3] = direct ? static_cast<std::uint8_t>(rng() % 2) : 0;
        } else if (c.picture == Picture::FlatBands) {
            const unsigned band = static_cast<unsigned>(x / std::max(1, w / 7) + y / 3);
            for (int k = 0; k < 3; ++k) v[k] = static_cast<std::uint8_t>((band * (67 + 31 * k)) & 0xFF);
            v[3] = static_cast<std::uint8_t>(band % 4);
        } else {
            for (int k = 0; k < 3; ++k) v[k] = static_cast<std::uint8_t>(rng());
            v[3] = static_cast<std::uint8_t>(rng() % 4);  // direct inks: amounts, black, two spot codes
        }
        for (int k = 0; k < 4; ++k) row.planes[k][static_cast<std::size_t>(x)] = v[k];
    }
    return row;
}

std::int32_t SourceRowOf(std::int32_t n, const JobCase& c) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(n) * c.sourceHeight / c.outHeight);
}

// The pixels a host sends of source row s.
std::int32_t CountOf(const JobCase& c, std::int32_t s) {
    if (c.shortEvery == 0 || s % c.shortEvery != c.shortEvery - 1) return c.sourceWidth;
    return std::max(1, c.sourceWidth - 1 - s % 5);
}

struct JobResult {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> preview;  // every preview plane at the job's end
    std::vector<int> rowResults;
    std::uint32_t seedAfter = 0;
};

// One job through the entry points, as a host drives it.
JobResult RunJob(Driver& d, const JobCase& c, const std::shared_ptr<test::SinkLog>& sink) {
    d.Data.DitherMethod = c.dither;
    d.Data.InkSet = c.inkSet;
    d.Data.DotStyle = c.dotStyle;
    d.Data.Passes = c.passes;
    d.Data.Noise = c.noise;
    d.Data.Unidirectional = c.unidirectional;
    d.Switches.UseDefaultSeparation = true;
    sink->bytes.clear();
    JobResult result;
    EXPECT_EQ(PreparePrintJob(d, c.sourceWidth, c.sourceHeight, c.outWidth, c.outHeight, c.inputType, "job"), 0);
    EXPECT_EQ(OpenPrinter(d), 0);
    EXPECT_EQ(StartDoc(d, "doc"), 0);
    for (int page = 1; page <= c.pages; ++page) {
        StartPage(d, page);
        std::int32_t last = -1;
        SourceRow src;
        for (std::int32_t n = 0; n < c.outHeight; ++n) {
            const std::int32_t s = SourceRowOf(n, c);
            if (s != last) {
                src = MakeSourceRow(c, s);
                PrintRow(d, src.planes[0].data(), src.planes[1].data(), src.planes[2].data(), src.planes[3].data(),
                         CountOf(c, s), -1);
                last = s;
            }
            result.rowResults.push_back(PrintRow(d, src.planes[0].data(), src.planes[1].data(), src.planes[2].data(),
                                                 src.planes[3].data(), c.sourceWidth, n));
            if (JobStatusValue(d) == 1) break;  // aborted: the host stops sending rows
        }
        if (JobStatusValue(d) == 1) break;
        EndPage(d);
    }
    EndDoc(d);
    ClosePrinter(d);
    const status::PreviewView preview = d.Separation->Preview();
    for (int n = 0; n < preview.separationInks; ++n)
        if (preview.planes[n])
            result.preview.insert(result.preview.end(), preview.planes[n],
                                  preview.planes[n] + std::size_t(preview.width) * preview.height);
    FinalizePrintJob(d);
    result.bytes = sink->bytes;
    result.seedAfter = d.Halftone->Seed;
    return result;
}

std::vector<JobCase> RandomJobs(unsigned seed, int count) {
    std::mt19937 rng(seed);
    const std::int32_t oddWidths[] = {1, 2, 3, 17, 18, 31, 64, 129};
    std::vector<JobCase> jobs;
    for (int k = 0; k < count; ++k) {
        JobCase c;
        c.seed = rng();
        c.sourceWidth =
            rng() % 3 == 0 ? oddWidths[rng() % std::size(oddWidths)] : static_cast<std::int32_t>(1 + rng() % 700);
        const int scale = static_cast<int>(rng() % 4);  // equal, wider, narrower, equal
        c.outWidth = scale == 1 ? c.sourceWidth * 2 + 1 : scale == 2 ? std::max(1, c.sourceWidth / 2) : c.sourceWidth;
        c.sourceHeight = static_cast<std::int32_t>(1 + rng() % 9);
        c.outHeight = c.sourceHeight + static_cast<std::int32_t>(rng() % 12);
        const std::int32_t inputs[] = {1, 1, 2, 5, 5};
        c.inputType = inputs[rng() % std::size(inputs)];
        c.dither = static_cast<std::int32_t>(rng() % 6);
        if (rng() % 3 == 0) c.dither = 0;  // error diffusion most of all
        c.inkSet = static_cast<std::int32_t>(rng() % 6);
        c.dotStyle = static_cast<std::int32_t>(rng() % 6);
        const std::int32_t passes[] = {2, 3, 4, 6, 8};
        c.passes = passes[rng() % std::size(passes)];
        const std::int32_t noises[] = {0, 5, 5, 40, 128};
        c.noise = noises[rng() % std::size(noises)];
        c.unidirectional = static_cast<std::uint8_t>(rng() % 2);
        c.pages = 1 + static_cast<int>(rng() % 2);
        c.picture = static_cast<Picture>(rng() % 4);
        jobs.push_back(c);
    }
    return jobs;
}

// Threads of this process (once one thread has come and gone, so that a
// sanitizer's helper thread is already counted).
int ThreadCount() {
    static const bool warmed = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmed;
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') ++n;
        closedir(dir);
    }
    return n;
}

// A status display that pauses the job (blocks the row call) and confirms
// an abort at given refreshes.
class ScriptedStatus : public NoStatusWindow {
public:
    ScriptedStatus(int pauseAt, int abortAt) : pauseAt_(pauseAt), abortAt_(abortAt) {}
    void Refresh(PluginSettings& settings, bool) override {
        ++refreshes_;
        if (refreshes_ == pauseAt_) std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (refreshes_ == abortAt_) {
            aborted_ = true;
            settings.Status = 1;
        }
    }
    bool AbortConfirmed() const override { return aborted_; }

private:
    int pauseAt_, abortAt_, refreshes_ = 0;
    bool aborted_ = false;
};

class ParallelRows : public ::testing::Test {
protected:
    test::TempHome home;
    test::ScopedEnv quiet{"OSTRANDRIP_STATUS", "quiet"};
    std::shared_ptr<platform::ScriptedUi> ui = std::make_shared<platform::ScriptedUi>();

    std::shared_ptr<test::SinkLog> sink = std::make_shared<test::SinkLog>();

    void Configure(Driver& d) {
        ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
        d.Opener = test::memoryOpener(sink);
        d.UiOverride = ui;
    }

    // Every job in one fresh driver with the given thread cap; status(k)
    // makes job k's status display when given.
    std::vector<JobResult> RunAll(const std::vector<JobCase>& jobs, const char* threads,
                                  const std::function<std::unique_ptr<JobStatus>(std::size_t)>& status = {}) {
        test::ScopedEnv cap("OSTRANDRIP_THREADS", threads);
        Driver d;
        Configure(d);
        std::vector<JobResult> results;
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            if (status) d.Status = status(k);
            results.push_back(RunJob(d, jobs[k], sink));
        }
        return results;
    }

    void ExpectSameBytes(const std::vector<JobCase>& jobs, const char* threads,
                         const std::function<std::unique_ptr<JobStatus>(std::size_t)>& status = {}) {
        const int threadsBefore = ThreadCount();
        const std::vector<JobResult> one = RunAll(jobs, "1", status);
        const std::vector<JobResult> many = RunAll(jobs, threads, status);
        EXPECT_EQ(ThreadCount(), threadsBefore) << "every row thread has ended";
        ASSERT_EQ(one.size(), many.size());
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            SCOPED_TRACE("job " + std::to_string(k) + ": " + jobs[k].describe() + ", threads " + threads);
            EXPECT_FALSE(one[k].bytes.empty());
            EXPECT_TRUE(one[k].bytes == many[k].bytes) << one[k].bytes.size() << " vs " << many[k].bytes.size();
            EXPECT_EQ(one[k].rowResults, many[k].rowResults);
            EXPECT_TRUE(one[k].preview == many[k].preview) << "the preview";
            EXPECT_EQ(one[k].seedAfter, many[k].seedAfter);
        }
    }
};

TEST_F(ParallelRows, RandomJobsInOneDriverGiveTheBytesOfOneThread) {
    const std::vector<JobCase> jobs = RandomJobs(16, 40);
    for (const char* threads : {"2", "3", "8"}) ExpectSameBytes(jobs, threads);
}

TEST_F(ParallelRows, WideRowsAndWhitePagesGiveTheBytesOfOneThread) {
    std::vector<JobCase> jobs;
    for (const Picture picture : {Picture::Random, Picture::WhiteMargins, Picture::AllWhite, Picture::FlatBands})
        for (const std::int32_t dither : {0, 1, 5}) {
            JobCase c;
            c.seed = static_cast<unsigned>(jobs.size());
            c.sourceWidth = c.outWidth = 18000;
            c.sourceHeight = 3;
            c.outHeight = 5;
            c.inputType = jobs.size() % 2 ? 5 : 1;
            c.dither = dither;
            c.inkSet = static_cast<std::int32_t>(jobs.size() % 6);
            c.dotStyle = static_cast<std::int32_t>(jobs.size() % 5);
            c.picture = picture;
            jobs.push_back(c);
        }
    // 0: every core; 16: diffusion rows in up to eight segments each.
    for (const char* threads : {"0", "16"}) ExpectSameBytes(jobs, threads);
}

// Tall pages of wide diffused rows: each channel's next row is set up
// while the row before is diffused in segments and starts as that row is
// patched, rows after rows in both directions, with 2, 3 and up to eight
// segments a row.
TEST_F(ParallelRows, TallWideDiffusedPagesGiveTheBytesOfOneThread) {
    std::vector<JobCase> jobs;
    for (const Picture picture : {Picture::Random, Picture::WhiteMargins, Picture::FlatBands}) {
        JobCase c;
        c.seed = static_cast<unsigned>(jobs.size()) + 100;
        c.sourceWidth = c.outWidth = 18000;
        c.sourceHeight = 9;
        c.outHeight = 40;
        c.inkSet = static_cast<std::int32_t>(jobs.size() * 2);
        c.picture = picture;
        c.pages = picture == Picture::FlatBands ? 2 : 1;
        jobs.push_back(c);
    }
    for (const char* threads : {"8", "12", "0", "16"}) ExpectSameBytes(jobs, threads);
}

// Pages tall enough that most source rows fill no preview row are
// separated and scaled on the workers: through the tables (RGB, Lab) and
// from the lightness (black only), with the page scaled up and down both
// ways, and with short rows between them, which continue the rows
// separated ahead.
TEST_F(ParallelRows, RowsSeparatedAheadGiveTheBytesAndPreviewOfOneThread) {
    struct Shape {
        std::int32_t sourceWidth, outWidth, sourceHeight, outHeight;
    };
    const Shape shapes[] = {{900, 900, 120, 120}, {700, 1401, 50, 230}, {1203, 600, 260, 97}, {2, 5, 90, 300}};
    const std::int32_t inkSets[] = {0, 1, 3, kInkSetMono};
    std::vector<JobCase> jobs;
    for (const Shape& shape : shapes)
        for (const std::int32_t inputType : {1, 2}) {
            JobCase c;
            c.seed = static_cast<unsigned>(jobs.size());
            c.sourceWidth = shape.sourceWidth;
            c.outWidth = shape.outWidth;
            c.sourceHeight = shape.sourceHeight;
            c.outHeight = shape.outHeight;
            c.inputType = inputType;
            c.inkSet = inkSets[jobs.size() % std::size(inkSets)];
            c.dither = jobs.size() % 3 == 2 ? 1 : 0;
            c.picture = jobs.size() % 4 == 3 ? Picture::WhiteMargins : Picture::Random;
            c.shortEvery = jobs.size() / 2 % 2 ? 7 : 0;
            c.pages = jobs.size() % 3 == 0 ? 2 : 1;
            jobs.push_back(c);
        }
    for (const char* threads : {"3", "0"}) ExpectSameBytes(jobs, threads);
}

// A pause blocks the row call while workers hold rows; an abort ends the
// page early. Either way the printer bytes are those of one thread.
TEST_F(ParallelRows, PauseAndAbortGiveTheBytesOfOneThread) {
    std::vector<JobCase> jobs = RandomJobs(61, 8);
    for (auto& c : jobs) c.outHeight = c.sourceHeight + 20;
    ExpectSameBytes(jobs, "4", [](std::size_t k) {
        return std::make_unique<ScriptedStatus>(static_cast<int>(k % 3) + 2, k % 2 ? 9 : 1000);
    });
}

// A write error stops the pipeline: from the first row that reports it on,
// every row reports it, and closing the job leaves no thread behind. The
// wide diffused rows go in segments, which workers may be running when the
// error comes.
TEST_F(ParallelRows, WriteErrorMidPageFailsEveryLaterRowAndEndsTheThreads) {
    const int threadsBefore = ThreadCount();
    for (const std::int32_t width : {300, 18000})
        for (const char* threads : {"1", "2", "8", "16"}) {
            for (const int failFrom : {1, 5, 40}) {
                const std::string what = std::string(threads) + " threads, width " + std::to_string(width) +
                                         ", failing from write " + std::to_string(failFrom);
                test::ScopedEnv cap("OSTRANDRIP_THREADS", threads);
                Driver d;
                Configure(d);
                sink->writes.clear();
                sink->failFromWrite = std::size_t(failFrom);
                JobCase c = RandomJobs(static_cast<unsigned>(failFrom), 1)[0];
                c.sourceWidth = c.outWidth = width;
                c.outHeight = c.sourceHeight + 60;
                if (width > 300) c.dither = 0;
                const JobResult r = RunJob(d, c, sink);
                const auto first = std::find(r.rowResults.begin(), r.rowResults.end(), 1);
                ASSERT_NE(first, r.rowResults.end()) << what;
                EXPECT_TRUE(std::all_of(first, r.rowResults.end(), [](int v) { return v == 1; })) << what;
            }
        }
    sink->failFromWrite = test::kNeverFails;
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

// A host that stops calling in the middle of a page and then prepares the
// next job, or unloads the driver, leaves no thread running (and, under the
// sanitizers, nothing leaked).
TEST_F(ParallelRows, HostThatStopsMidPageLeavesNoThread) {
    const int threadsBefore = ThreadCount();
    test::ScopedEnv cap("OSTRANDRIP_THREADS", "16");
    // 18,000 pixels: diffusion rows in segments are in flight.
    for (const bool unload : {false, true})
        for (const std::int32_t width : {2000, 18000}) {
            auto d = std::make_unique<Driver>();
            Configure(*d);
            JobCase c = RandomJobs(5, 1)[0];
            c.sourceWidth = c.outWidth = width;
            c.dither = 0;
            ASSERT_EQ(PreparePrintJob(*d, c.sourceWidth, c.sourceHeight, c.outWidth, 40, c.inputType, "job"), 0);
            ASSERT_EQ(OpenPrinter(*d), 0);
            ASSERT_EQ(StartDoc(*d, "doc"), 0);
            StartPage(*d, 1);
            const SourceRow src = MakeSourceRow(c, 0);
            PrintRow(*d, src.planes[0].data(), src.planes[1].data(), src.planes[2].data(), src.planes[3].data(),
                     c.sourceWidth, -1);
            for (std::int32_t n = 0; n < 20; ++n)
                PrintRow(*d, src.planes[0].data(), src.planes[1].data(), src.planes[2].data(), src.planes[3].data(),
                         c.sourceWidth, n);
            EXPECT_GT(ThreadCount(), threadsBefore);
            if (!unload) {
                EXPECT_EQ(PreparePrintJob(*d, 10, 1, 10, 1, 5, "next"), 0);
            }
            d.reset();
            EXPECT_EQ(ThreadCount(), threadsBefore) << (unload ? "unloaded" : "next job") << ", width " << width;
        }
}

}  // namespace
}  // namespace nj4
