// Factories of the pieces a job plugs in; each returns what is built so far.
#include "Drivers/plugin/driver_dialogs.h"
#include "Drivers/plugin/model_status.h"

namespace nj4 {

std::unique_ptr<JobStatus> MakeJobStatus(std::shared_ptr<JobWindows> windows) {
    return std::make_unique<ModelStatus>(std::move(windows));
}
std::unique_ptr<DriverDialogs> MakeDriverDialogs() { return std::make_unique<DriverDialogs>(); }

}  // namespace nj4
