// The body of the Plugin_SpoolPrintJob entry point: sends a saved printer
// file to queue `queueIndex` (the settings' printer index, -1 the default
// queue). Returns 1 when the file went to the queue, 0 when it did not (see
// SendSpoolFile). Failures of the transfer are shown through `ui` and give
// 0; a failure of `ui` itself reaches the caller.
#pragma once

#include <cstdint>
#include <string>

#include "send_spool_file.h"
#include "terminal_spool_view.h"

namespace nj4::spool {

std::int32_t SpoolPrintJob(const std::string& fileName, std::int32_t queueIndex, SpoolServices& services);

// The same with the file name as the host runtime's string (a reference is
// held for the call).
std::int32_t SpoolPrintJobFromHostString(const char* hostFileName, std::int32_t queueIndex, SpoolServices& services);

// For hosts without windows: progress as a terminal line on stderr (Quiet
// silences it); Ctrl-C asks "Abort Printing?" through `ui`.
std::int32_t SpoolPrintJobOnTerminal(const std::string& fileName, std::int32_t queueIndex,
                                     platform::UserInteraction& ui,
                                     status::ProgressMode mode = status::ProgressMode::Auto);

}  // namespace nj4::spool
