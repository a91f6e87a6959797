// novajet4 gui monitor: the monitor calibration form, opened in this process
// over the monitor settings of Monitors.ini in the data folder (the folder a
// host program keeps them in).
#include <cstdio>
#include <cstdlib>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/preview_calls.h"
#include "Drivers/ui/crtset_form.h"
#include "Drivers/ui/window_host.h"
#include "command.h"
#include "gui_forms.h"
#include "host_folders.h"

namespace {

int openMonitor(const nj4::cli::GuiArgs& args) {
    if (!args.rest.empty()) {
        std::fprintf(stderr, "novajet4 gui monitor: takes no arguments\n");
        return nj4::cli::kExitUsage;
    }
    ::setenv("OSTRANDRIP_DATA", nj4::cli::DataFolder().c_str(), 0);
    if (!nj4::ui::WindowsAvailable()) return nj4::cli::kExitFailed;
    nj4::Driver driver;
    nj4::LoadMonitorAtStart(driver);
    nj4::EditMonitorSettings(driver);
    return nj4::cli::kExitOk;
}

}  // namespace

NJ4_GUI_FORM("monitor", "the monitor calibration form", openMonitor);
