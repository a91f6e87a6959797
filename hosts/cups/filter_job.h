// The filter's jobs: every raster page is printed as one driver job through
// the hosts' job loop (hosts/loader/host_job.h), the driver streaming its
// printer stream straight to the output.
#pragma once

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "hosts/loader/host_job.h"
#include "novajet4/plugin.h"
#include "print_options.h"
#include "raster_input.h"

namespace nj4::cups {

// The entry points the filter uses, bound from the loaded plug-in: those of
// the job loop and those that set up each page's settings.
struct EntryPoints : JobEntryPoints {
    Get_Plugin_Data_fn getPluginData = nullptr;
    Set_Plugin_Data_fn setPluginData = nullptr;
    Choose_Plugin_Data_fn choosePluginData = nullptr;
    Plugin_Load_Profile_fn loadProfile = nullptr;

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
