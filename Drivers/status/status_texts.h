// The texts and numbers one status refresh shows: stage, job, page, times,
// sizes, scan line, speeds, the status bar line and the progress.
#pragma once

#include <cstdint>
#include <string>

#include "status_inputs.h"

namespace nj4::status {

struct StatusTexts {
    std::string stage;
    std::string jobName;
    std::string pageNo;
    std::string elapsed;     // "m:ss"
    std::string totalTime;   // estimated total, seconds in steps of ten
    std::string remaining;   // estimated remaining, seconds in steps of ten plus 5
    std::string sent;        // "%.2f Kb" or "%.2f Mb"
    std::string totalSize;   // estimated job size, same formats
    std::string scanLine;    // "row / height"
    std::string throughput;  // linear speed; empty when it cannot be computed
    std::string speed;       // area speed; empty when it cannot be computed
    std::string statusBar;

    double progress = 0;       // p, 0..1 in a normal job
    std::int64_t percent = 0;  // round(p x 100): progress bar and gauges
    std::uint32_t elapsedSeconds = 0;
    std::int64_t totalSeconds = 0;
    std::int64_t remainingSeconds = 0;
    std::int64_t estimatedBytes = 0;
};

// Job progress p: rows done over rows in the job, 0 without a total, 1 once
// the job status is set.
double jobProgress(const StatusInputs& in);

// "%.2f Mb" above 1048576 bytes, "%.2f Kb" otherwise.
std::string byteSizeText(std::int64_t bytes);

// All texts of one refresh at tick count `now`.
StatusTexts computeStatusTexts(const StatusInputs& in, std::uint32_t now);

}  // namespace nj4::status
