/*
 * Checks the pure function that turns a job's inputs and the current tick count into the displayed
 * strings. Each test builds inputs with job(), adjusts a few fields and compares the results with
 * values worked out by hand. Progress p is the base of most of them: the time and size estimates
 * divide by p + 0.001, which keeps them finite before the first row is printed.
 */
#include "status_texts.h"

#include <gtest/gtest.h>

namespace nj4::status {
namespace {

StatusInputs job(std::int32_t outHeight, std::int32_t row, std::int32_t pageCount = 1) {
    StatusInputs in;
    in.stageText = "Printing...";
    in.jobName = "poster";
    in.pageNumber = 1;
    in.xResolution = 300;
    in.yResolution = 300;
    in.outWidth = 3000;
    in.outHeight = outHeight;
    in.rowNumber = row;
    in.pageCount = pageCount;
    return in;
}

TEST(StatusTexts, TimesFollowProgress) {
    struct Case {
        const char* what;
        std::int32_t status, outHeight, row, pageCount;
        std::uint32_t elapsedMs;
        const char *elapsed, *total, *remaining;
    };
    // Half way: 30 / 0.501 = 59.9 rounds to 60 s in total, and 60 * (1 - 0.5) + 5 = 35 s remain.
    // Nothing printed: 7 / 0.001 = 7000 s is 116:40, and the same 5 s on top give 116:45.
    const Case cases[] = {
        // p = 1: total = round(s / 1.001), remaining always 0 min 5 s.
        {"closed job", 1, 1000, 10, 1, 125'900, "2:05", "2:00", "0:05"},
        // p = 0: total is a thousand times the elapsed seconds.
        {"nothing printed", 0, 1000, 0, 1, 7'000, "0:07", "116:40", "116:45"},
        {"half way", 0, 1000, 500, 1, 30'000, "0:30", "1:00", "0:35"},
        {"no page height", 0, 0, 42, 1, 2'000, "0:02", "33:20", "33:25"},
        {"just started", 0, 1000, 0, 0, 999, "0:00", "0:00", "0:05"},
    };
    for (const Case& c : cases) {
        StatusInputs in = job(c.outHeight, c.row, c.pageCount);
        in.status = c.status;
        // A start other than zero shows that the elapsed time is a difference of ticks and not the
        // tick count itself.
        in.startTicks = 5000;
        const StatusTexts t = computeStatusTexts(in, 5000 + c.elapsedMs);
        EXPECT_EQ(t.elapsed, c.elapsed) << c.what;
        EXPECT_EQ(t.totalTime, c.total) << c.what;
        EXPECT_EQ(t.remaining, c.remaining) << c.what;
    }
}

TEST(StatusTexts, ElapsedTimeSurvivesTheTickCountWrap) {
    StatusInputs in = job(1000, 0);
    in.startTicks = 0xFFFFF000u;
    // In unsigned 32-bit arithmetic 0x0000E000 - 0xFFFFF000 is 0xF000, which is 61440.
    EXPECT_EQ(computeStatusTexts(in, 0x0000E000u).elapsed, "1:01");  // 61440 ms
}

TEST(StatusTexts, ProgressCountsEarlierPagesAndRoundsHalvesToEven) {
    struct Case {
        std::int32_t status, outHeight, row, pageCount, renderSettings;
        double p;
        std::int64_t percent;
    };
    // On the second page of two, 100 earlier rows plus 50 make 150 of 200, hence 0.75. Halves go
    // to the even neighbour: 62.5 becomes 62 and 13.5 becomes 14.
    const Case cases[] = {
        {0, 1000, 125, 1, 1, 0.125, 12},  // 12.5 rounds to even
        {0, 1000, 625, 1, 1, 0.625, 62}, {0, 1000, 135, 1, 1, 0.135, 14},
        {0, 100, 50, 2, 2, 0.75, 75},  // a second page counts the first one's rows
        {0, 0, 50, 2, 1, 0.0, 0},      // no total
        {2, 0, 0, 0, 1, 1.0, 100},     // any set status means done
    };
    for (const Case& c : cases) {
        StatusInputs in = job(c.outHeight, c.row, c.pageCount);
        in.status = c.status;
        in.renderSettings = c.renderSettings;
        const StatusTexts t = computeStatusTexts(in, 0);
        EXPECT_DOUBLE_EQ(t.progress, c.p) << c.row << "/" << c.outHeight;
        EXPECT_EQ(t.percent, c.percent) << c.row << "/" << c.outHeight;
    }
}

TEST(StatusTexts, ByteSizesSwitchToMegabytesAboveOneMegabyte) {
    EXPECT_EQ(byteSizeText(0), "0.00 Kb");
    EXPECT_EQ(byteSizeText(1536), "1.50 Kb");
    // Exactly 1048576 bytes still counts as kilobytes; the unit changes one byte later.
    EXPECT_EQ(byteSizeText(1048576), "1024.00 Kb");
    EXPECT_EQ(byteSizeText(1048577), "1.00 Mb");
    EXPECT_EQ(byteSizeText(3 * 1048576 + 524288), "3.50 Mb");
}

TEST(StatusTexts, EstimatedSizeDividesBytesByProgress) {
    StatusInputs in = job(1000, 500);
    in.bytesSent = 1001 * 1024;
    const StatusTexts t = computeStatusTexts(in, 0);
    EXPECT_EQ(t.sent, "1001.00 Kb");
    // The divisor is p + 0.001 = 0.501. The estimate is above 1048576 bytes, so totalSize is in
    // megabytes while sent stays in kilobytes.
    EXPECT_EQ(t.estimatedBytes, 2045956);  // 1025024 / 0.501
    EXPECT_EQ(t.totalSize, "1.95 Mb");
}

TEST(StatusTexts, ScanLineSpeedsAndStatusBar) {
    StatusInputs in = job(6000, 3000);
    in.bytesSent = 2048;
    in.startTicks = 0;
    const StatusTexts t = computeStatusTexts(in, 10'000);
    EXPECT_EQ(t.scanLine, "3000 / 6000");
    // 3000 rows at 300 dpi are 10 in; 1 in/sec is 0.0254 m * 3600 = 91.44 m per hour.
    EXPECT_EQ(t.throughput, "1.00 in/sec. 91.44 m/hr.");    // 10 in in 10 s
    EXPECT_EQ(t.speed, "20.00 sq.in/sec. 46.45 sq.m/hr.");  // 6000 x 10 / 300 = 200 sq.in
    EXPECT_EQ(t.statusBar, "Status:  Page 1   Time: 0:10   Remaining: 0:15   File Size: 3.99 Kb");

    in.startTicks = 10'000;  // under a second counts as one
    // Only 400 ms have passed; taking them as one second gives 10 in/sec and avoids dividing by
    // zero whole seconds.
    EXPECT_EQ(computeStatusTexts(in, 10'400).throughput, "10.00 in/sec. 914.40 m/hr.");
}

TEST(StatusTexts, SpeedLabelsAreClearedWithoutResolution) {
    // Either resolution being zero is enough to blank both labels, while the scan line needs no
    // resolution and stays.
    for (auto [x, y] : {std::pair{0, 300}, std::pair{300, 0}}) {
        StatusInputs in = job(6000, 3000);
        in.xResolution = x;
        in.yResolution = y;
        const StatusTexts t = computeStatusTexts(in, 1000);
        EXPECT_EQ(t.throughput, "");
        EXPECT_EQ(t.speed, "");
        EXPECT_EQ(t.scanLine, "3000 / 6000");
    }
}

}  // namespace
}  // namespace nj4::status
