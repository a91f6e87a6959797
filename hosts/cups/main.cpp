// rastertonovajet4: the CUPS filter of the NovaJet 4 Series. It reads CUPS
// raster (argv[6] or standard input), drives the driver plug-in through its
// entry points page after page, and writes the printer stream to standard
// output. Arguments as for every CUPS filter: job user title copies options
// [file].
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "filter_job.h"
#include "job_option_source.h"
#include "plugin_binding.h"
#include "print_options.h"
#include "profile_choice.h"
#include "raster_input.h"
#include "scheduler_messages.h"

namespace {

namespace fs = std::filesystem;
using nj4::cups::JobResult;

volatile std::sig_atomic_t g_cancelled = 0;

void onTerminate(int) { g_cancelled = 1; }

void installSignals() {
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);  // a closed output is reported as a write error
}

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

bool exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// The installed file when there is one, else the build tree's.
std::string installedOrBuilt(const char* installed, const char* built) { return exists(installed) ? installed : built; }

// The plug-in and its data folder, and a driver that never waits for a user:
// a filter has nobody at a screen, so windows are off whatever the server's
// environment says.
void prepareEnvironment(const nj4::cups::PrintOptions& options) {
    setenv("OSTRANDRIP_DATA",
           envOr("OSTRANDRIP_DATA", installedOrBuilt(NJ4_INSTALL_DATA_DIR, NJ4_SOURCE_DATA_DIR)).c_str(), 1);
    setenv("OSTRANDRIP_SWITCHES", nj4::cups::switchesFor(options, envOr("OSTRANDRIP_SWITCHES", "")).c_str(), 1);
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(display);
    setenv("OSTRANDRIP_STATUS", "quiet", 1);   // CUPS's log gets no progress line
    setenv("OSTRANDRIP_MESSAGES", "cups", 1);  // the driver's messages as ERROR:/WARNING: lines
}

// The exit status of a failed job, once the scheduler has read the reason.
int failed() {
    std::fflush(stderr);
    nj4::cups::waitUntilMessagesRead(STDERR_FILENO, nj4::cups::kMessageReadBound);
    return 1;
}

int fail(const std::string& text) {
    std::fprintf(stderr, "ERROR: %s\n", text.c_str());
    return failed();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return 1;
    }
    installSignals();

    // Every bad option value and a missing profile, named in one line.
    std::string problems;
    nj4::cups::PrintOptions options;
    try {
        options = nj4::cups::parsePrintOptions(
            nj4::cups::withJobOptions(nj4::cups::ppdDefaults(envOr("PPD", "")), argv[5]), problems);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    prepareEnvironment(options);
    if (auto why = nj4::cups::profileProblem(options.profile, std::getenv("OSTRANDRIP_DATA")); !why.empty())
        problems += (problems.empty() ? "" : "; ") + why;
    if (!problems.empty()) return fail(problems);

    const int input = argc == 7 ? ::open(argv[6], O_RDONLY | O_CLOEXEC) : 0;
    if (input < 0) return fail(std::string("Cannot open ") + argv[6] + ": " + std::strerror(errno));

    const std::string pluginPath =
        envOr("NOVAJET4_PLUGIN", installedOrBuilt(NJ4_PLUGIN_INSTALL_PATH, NJ4_PLUGIN_BUILD_PATH));
    nj4::cups::LoadedPlugin plugin(pluginPath);
    if (!plugin.error().empty()) return fail(plugin.error());

    nj4::cups::FilterSetup setup;
    setup.options = options;
    setup.hostFolder = std::getenv("OSTRANDRIP_DATA");
    setup.title = argv[3];
    setup.cancelled = &g_cancelled;

    JobResult result = JobResult::Failed;
    try {
        nj4::cups::RasterInput raster(input);
        result = nj4::cups::runFilterJob(plugin.entryPoints(), setup, raster);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (result == JobResult::Cancelled) std::fprintf(stderr, "INFO: Job canceled\n");
    return result == JobResult::Failed ? failed() : 0;
}
