// The filter's job loop: every raster page is printed as one driver job,
// driven through the entry points in the order a host must follow, the
// driver streaming its printer stream straight to the output.
#pragma once

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "novajet4/plugin.h"
#include "print_options.h"
#include "raster_input.h"

namespace nj4::cups {

// The entry points the filter uses, bound from the loaded plug-in.
struct EntryPoints {
    Get_Plugin_Data_fn getPluginData = nullptr;
    Set_Plugin_Data_fn setPluginData = nullptr;
    Choose_Plugin_Data_fn choosePluginData = nullptr;
    Plugin_Load_Profile_fn loadProfile = nullptr;
    Prepare_PrintJob_fn preparePrintJob = nullptr;
    Finalize_PrintJob_fn finalizePrintJob = nullptr;
    Plugin_OpenPrinter_fn openPrinter = nullptr;
    Plugin_StartDoc_fn startDoc = nullptr;
    Plugin_StartPage_fn startPage = nullptr;
    Plugin_EndPage_fn endPage = nullptr;
    Plugin_EndDoc_fn endDoc = nullptr;
    Plugin_ClosePrinter_fn closePrinter = nullptr;
    Plugin_PrintRow_fn printRow = nullptr;
    Plugin_Status_fn status = nullptr;

    // The name of the first missing entry point, or nullptr when all are bound.
    const char* missing() const;
};

struct FilterSetup {
    PrintOptions options;
    std::filesystem::path hostFolder;  // holds "Profiles"
    std::string title;                 // the job's title, the driver's job and document name
    int outputFd = 1;                  // where the printer stream goes ("/dev/fd/N" for the driver)
    std::FILE* messages = stderr;      // CUPS message lines (ERROR:, INFO:, PAGE:)
    const volatile std::sig_atomic_t* cancelled = nullptr;  // set when CUPS cancels the job
};

enum class JobResult { Printed, Failed, Cancelled };

// Prints every page of `input`. Errors are reported on `messages` with the
// "ERROR:" prefix; a failed page ends the job.
JobResult runFilterJob(const EntryPoints& plugin, const FilterSetup& setup, RasterInput& input);

}  // namespace nj4::cups
