/*
 * Sends a named file to the data record's printer, with the driver's user interaction.
 */
#include "Drivers/plugin/SpoolEntry.h"

#include "Drivers/spool/spool_print_job.h"

namespace nj4 {

std::int32_t SpoolPrintJob(Driver& d, const std::string& fileName) {
    return spool::SpoolPrintJobOnTerminal(fileName, d.Data.PrinterIndex, d.Ui());
}

}  // namespace nj4
