// The two raw job backends behind openRawJob (internal to the platform layer).
#pragma once

#include "platform/spooler.h"

namespace nj4::platform::detail {

// Starts a raw job on CUPS queue `queue`; fills result.sink or the error.
void openCupsJob(const std::string& queue, const std::string& docName, OpenResult& result);
// Fills the error of a job whose print server did not answer.
void unreachableServer(OpenResult& result);
// Opens a temporary file next to `file`; renamed onto it by close().
void openFileJob(const std::string& file, OpenResult& result);

}  // namespace nj4::platform::detail
