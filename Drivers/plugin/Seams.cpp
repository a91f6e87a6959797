// Factories of the pieces a job plugs in; each returns what is built so far.
#include "Drivers/plugin/DriverDialogs.h"
#include "Drivers/plugin/ModelStatus.h"

namespace nj4 {

std::unique_ptr<JobStatus> MakeJobStatus() { return std::make_unique<ModelStatus>(); }
std::unique_ptr<DriverDialogs> MakeDriverDialogs() { return std::make_unique<DriverDialogs>(); }

}  // namespace nj4
