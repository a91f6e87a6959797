// The body of the Plugin_SpoolPrintJob entry point: the file name arrives
// as a host runtime string, the queue index is the caller's (the settings'
// printer index). Never throws.
#pragma once

#include <cstdint>

#include "send_spool_file.h"
#include "terminal_spool_view.h"

namespace nj4::spool {

// 1 when the file went to the queue, 0 when it did not (see SendSpoolFile).
std::int32_t SpoolPrintJob(const char* hostFileName, std::int32_t queueIndex, SpoolServices& services);

// The same for hosts without windows: progress as a terminal line on
// stderr (mode Quiet silences it), Ctrl-C asks "Abort Printing?" through `ui`.
std::int32_t SpoolPrintJobOnTerminal(const char* hostFileName, std::int32_t queueIndex,
                                     platform::UserInteraction& ui,
                                     status::ProgressMode mode = status::ProgressMode::Auto);

}  // namespace nj4::spool
