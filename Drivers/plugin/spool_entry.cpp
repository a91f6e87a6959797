#include "Drivers/plugin/spool_entry.h"

#include "Drivers/spool/spool_print_job.h"
#include "Drivers/status/headless_status_options.h"

namespace nj4 {

// The sender's progress follows the same OSTRANDRIP_STATUS as a job's: the
// spool window when the host can show it, else the terminal line.
std::int32_t SpoolPrintJob(Driver& d, const std::string& fileName) {
    const status::HeadlessStatusOptions options = status::headlessStatusOptionsFromEnvironment();
    if (options.window && d.Windows && d.Windows->Available())
        return d.Windows->SpoolWithWindow(fileName, d.Data.PrinterIndex,
                                          d.UiOverride ? *d.UiOverride : *d.Windows->Ui());
    return spool::SpoolPrintJobOnTerminal(fileName, d.Data.PrinterIndex, d.Ui(), options.mode);
}

}  // namespace nj4
