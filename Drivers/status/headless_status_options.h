// How a host wants a job's status: the status window (when the host has a
// display) or the progress line's mode, and the files written when the job
// closes (the composite preview as PNG, the ink coverage as text). Hosts set
// these through the environment of their process, read when a job opens, so
// they need no entry point:
//   OSTRANDRIP_STATUS       window (default) | auto | quiet | plain | terminal
//                           (without a display, window and unset are auto)
//   OSTRANDRIP_JOB_PREVIEW  PNG file for the composite preview
//   OSTRANDRIP_JOB_COVERAGE text file for the ink coverage, "-" for stdout
#pragma once

#include <string>

#include "terminal_progress.h"

namespace nj4::status {

inline constexpr const char* kStatusModeVariable = "OSTRANDRIP_STATUS";
inline constexpr const char* kJobPreviewVariable = "OSTRANDRIP_JOB_PREVIEW";
inline constexpr const char* kJobCoverageVariable = "OSTRANDRIP_JOB_COVERAGE";
// The coverage file name that means standard output.
inline constexpr const char* kStandardOutputName = "-";

struct HeadlessStatusOptions {
    bool window = true;  // the status window, when one can be shown
    ProgressMode mode = ProgressMode::Auto;
    std::string previewFile;   // empty: none
    std::string coverageFile;  // empty: none
};

// "quiet", "plain", "terminal"; anything else (also unset) is Auto.
ProgressMode progressModeFromText(const char* text);
// Unset, empty or "window".
bool windowFromText(const char* text);

// The options from the three variables (null for unset ones).
HeadlessStatusOptions headlessStatusOptions(const char* mode, const char* previewFile, const char* coverageFile);
HeadlessStatusOptions headlessStatusOptionsFromEnvironment();

}  // namespace nj4::status
