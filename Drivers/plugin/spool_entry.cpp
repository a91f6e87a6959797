#include "Drivers/plugin/spool_entry.h"

#include "Drivers/spool/spool_print_job.h"
#include "Drivers/status/headless_status_options.h"

namespace nj4 {

// The sender's progress follows the same OSTRANDRIP_STATUS as a job's.
std::int32_t SpoolPrintJob(Driver& d, const std::string& fileName) {
    const status::ProgressMode mode = status::headlessStatusOptionsFromEnvironment().mode;
    return spool::SpoolPrintJobOnTerminal(fileName, d.Data.PrinterIndex, d.Ui(), mode);
}

}  // namespace nj4
