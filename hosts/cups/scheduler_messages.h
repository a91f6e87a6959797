// The filter's message lines (ERROR:, INFO:, PAGE:) travel to the scheduler
// through a pipe on standard error. CUPS takes a failed job's state message
// from the lines it has read by the time it learns that the filter ended:
// when it reaps a filter that exited straight after its ERROR: line before
// reading that line, the job shows "Filter failed" and the reason is lost.
#pragma once

#include <chrono>

namespace nj4::cups {

// Waits until the reader of `fd` has taken every byte written to it, at
// most `bound`; true when it has (or when `fd` is not a pipe). A filter
// calls it before it exits with an error.
bool waitUntilMessagesRead(int fd, std::chrono::milliseconds bound);

// How long a failing filter waits for the scheduler to read its last lines.
inline constexpr std::chrono::milliseconds kMessageReadBound{5000};

}  // namespace nj4::cups
