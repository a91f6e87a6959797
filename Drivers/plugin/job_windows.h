// The windows of a job: the status window, the table-build progress window
// and the spool window. The plug-in asks for them through this interface so
// that its job code needs no toolkit; a build without windows has none and
// keeps the terminal views.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Drivers/separation/table_progress.h"
#include "Drivers/status/status_inputs.h"
#include "Drivers/status/status_view.h"

namespace nj4 {
namespace platform {
class UserInteraction;
}
namespace status {
class StatusModel;
}

// What the status window works with besides the model.
struct StatusWindowContext {
    status::StatusModel& model;
    // The preview planes as they are now (for the ink choice's redraw).
    std::function<status::PreviewView()> preview;
    // Asks "Abort Printing?" and shows the window's messages.
    std::shared_ptr<platform::UserInteraction> ui;
    // The job's print queue (-1 the default queue), for "Queue".
    std::int32_t printerIndex = -1;
    // The flat button: the job's page height is cleared at the next refresh.
    std::function<void()> clearOutHeight;
};

class JobWindows {
public:
    virtual ~JobWindows() = default;
    // Whether windows can be shown in this process; the first call makes
    // the application when the host has none and a display is there.
    virtual bool Available() = 0;
    // The user-interaction provider of the windows (message boxes).
    virtual std::shared_ptr<platform::UserInteraction> Ui() = 0;
    // A status window showing `context.model`; shown by the model's open.
    virtual std::unique_ptr<status::StatusView> StatusWindow(const StatusWindowContext& context) = 0;
    // The progress window of a table build; shown from begin() to end().
    virtual std::unique_ptr<TableBuildProgress> ProgressWindow() = 0;
    // Sends a printer file to a queue with the spool window.
    virtual std::int32_t SpoolWithWindow(const std::string& fileName, std::int32_t queueIndex,
                                         platform::UserInteraction& ui) = 0;
};

}  // namespace nj4
