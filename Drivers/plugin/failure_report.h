// How a failure's reason reaches the user. Every place that stops an
// exception (an entry point, a guarded step of a job) hands its message to
// the user-interaction service: a box in a window, a line on stderr for a
// host without a display (a CUPS "ERROR:"/"WARNING:" line in the filter).
// The same text is shown once per job, so a step that fails on every row
// does not repeat itself.
//
//   try { ... } catch (...) { ReportCurrentFailure(d); return 1; }
#pragma once

#include <string>

#include "platform/ui.h"

namespace nj4 {

struct Driver;

// The message of the exception being handled; only inside a catch block.
std::string CurrentFailureText();

// Shows `text` (an error unless told otherwise). Never throws.
void ReportFailure(Driver& d, const std::string& text,
                   platform::MessageKind kind = platform::MessageKind::Error) noexcept;

// Shows the reason of the exception being handled; only inside a catch block.
void ReportCurrentFailure(Driver& d, platform::MessageKind kind = platform::MessageKind::Error) noexcept;

// Forgets what was shown, so that the next job reports again.
void ResetFailureReports(Driver& d);

}  // namespace nj4
