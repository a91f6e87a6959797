/*
 * Turns one snapshot of the job into the texts and numbers of a refresh. Progress is worked out
 * first, because the time and size estimates divide what has been used so far by it. Nothing is
 * kept between calls, so each estimate rests on the current snapshot alone.
 */
#include "status_texts.h"

#include <algorithm>
#include <cmath>

#include "format_text.h"

namespace nj4::status {

namespace {

constexpr double kBytesPerMb = 1048576.0;
constexpr double kBytesPerKb = 1024.0;
constexpr double kProgressFloor = 0.001;             // keeps the estimates finite at p = 0
constexpr double kCmPerInchTimesHour = 91.44;        // in/s -> m/h
constexpr double kSqCmPerSqInchTimesHour = 2.32258;  // sq.in/s -> sq.m/h

// Nearest integer, halves to even (the default rounding mode).
std::int64_t roundEven(double v) { return std::llrint(v); }

std::string minutesSeconds(std::int64_t minutes, std::int64_t seconds) {
    return formatText("%lld:%.2lld", static_cast<long long>(minutes), static_cast<long long>(seconds));
}

// Seconds shown in steps of ten, rounded down, plus `offset`.
std::string coarseTime(std::int64_t totalSeconds, int offset) {
    // 137 seconds gives 2:10 with offset 0 and 2:15 with offset 5. With offset 5 even 0 seconds
    // reads 0:05.
    const std::int64_t sec = totalSeconds % 60;
    return minutesSeconds(totalSeconds / 60, sec - sec % 10 + offset);
}

void setSpeedTexts(const StatusInputs& in, std::uint32_t seconds, StatusTexts& out) {
    out.throughput.clear();
    out.speed.clear();
    // Both texts were cleared first, so an early return leaves them empty and statusLine drops the
    // speed.
    if (in.xResolution == 0 || in.yResolution == 0) return;
    // A job under one second old counts as one second, which avoids dividing by zero. 3000 rows at
    // 300 dpi in 20 s are 10 inches, so 0.50 in/sec and 45.72 m/hr.
    const double t = std::max<double>(seconds, 1);
    const double lengthIn = double(in.rowNumber) / in.xResolution;
    const double areaSqIn = double(in.outHeight) * lengthIn / in.yResolution;
    if (!std::isfinite(lengthIn) || !std::isfinite(areaSqIn)) return;
    out.throughput = formatText("%.2f in/sec. %.2f m/hr.", lengthIn / t, kCmPerInchTimesHour * lengthIn / t);
    out.speed = formatText("%.2f sq.in/sec. %.2f sq.m/hr.", areaSqIn / t, kSqCmPerSqInchTimesHour * areaSqIn / t);
}

}  // namespace

double jobProgress(const StatusInputs& in) {
    if (in.status > 0) return 1.0;
    // A page count of 0 would make the finished pages negative, hence the floor at 0. With height
    // 1000, page count 2, row 500 and renderSettings 4, done is 1500 of 4000 and p is 0.375. The
    // products are taken in 64 bits so that large jobs do not overflow.
    const std::int64_t done = std::max<std::int64_t>(std::int64_t(in.outHeight) * (in.pageCount - 1), 0) + in.rowNumber;
    const std::int64_t total = std::int64_t(in.outHeight) * in.renderSettings;
    return total == 0 ? 0.0 : double(done) / double(total);
}

std::string byteSizeText(std::int64_t bytes) {
    // Exactly 1048576 bytes still reads 1024.00 Kb.
    if (bytes > std::int64_t(kBytesPerMb)) return formatText("%.2f Mb", double(bytes) / kBytesPerMb);
    return formatText("%.2f Kb", double(bytes) / kBytesPerKb);
}

StatusTexts computeStatusTexts(const StatusInputs& in, std::uint32_t now) {
    StatusTexts out;
    out.stage = in.stageText;
    out.jobName = in.jobName;
    out.pageNo = std::to_string(in.pageNumber);

    const std::uint32_t ms = now - in.startTicks;  // wraps with the tick count
    const std::uint32_t s = ms / 1000;
    out.elapsedSeconds = s;
    out.elapsed = minutesSeconds(s / 60, s % 60);

    const double p = jobProgress(in);
    out.progress = p;
    // After 30 s at p = 0.375 this is 30 / 0.376, rounded to 80 s. The remaining time is then 80 -
    // 30 = 50 s, shown as 0:55.
    out.totalSeconds = roundEven(s / (p + kProgressFloor));
    out.totalTime = coarseTime(out.totalSeconds, 0);
    out.remainingSeconds = out.totalSeconds - roundEven(double(out.totalSeconds) * p);
    out.remaining = coarseTime(out.remainingSeconds, 5);

    out.sent = byteSizeText(in.bytesSent);
    out.estimatedBytes = roundEven(in.bytesSent / (p + kProgressFloor));
    out.totalSize = byteSizeText(out.estimatedBytes);

    out.scanLine = formatText("%d / %d", in.rowNumber, in.outHeight);
    setSpeedTexts(in, s, out);

    out.statusBar = "Status:  Page " + out.pageNo + "   Time: " + out.elapsed + "   Remaining: " + out.remaining +
                    "   File Size: " + out.totalSize;
    out.percent = roundEven(p * 100);
    return out;
}

}  // namespace nj4::status
