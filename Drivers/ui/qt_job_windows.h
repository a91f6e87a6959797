// The job windows of the plug-in in Qt: the status window, the table-build
// progress window and the spool window, with the application made on demand
// when the host has none and a display is there.
#pragma once

#include <memory>

#include "Drivers/plugin/job_windows.h"

namespace nj4::ui {

std::shared_ptr<JobWindows> MakeJobWindows();

// Once called, ProcessExiting() turns true when the process starts to end
// (exit handlers run before the destructors of what was made earlier), so
// windows that outlive the job are not deleted after Qt's platform is gone.
void WatchProcessExit();
bool ProcessExiting();

}  // namespace nj4::ui
