// The driver context: one of each module's state and the job state. The
// exported entry points use one process-wide instance made when the library
// loads; tests make their own (fresh defaults, random generator at seed 0).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/monitor_settings.h"
#include "Drivers/Gamut/palette_preview.h"
#include "Drivers/Gamut/profile/profile_state.h"
#include "Drivers/halftone/halftone_state.h"
#include "Drivers/plugin/driver_dialogs.h"
#include "Drivers/plugin/job_separation.h"
#include "Drivers/plugin/job_status.h"
#include "Drivers/plugin/job_windows.h"
#include "Drivers/plugin/plugin_data_record.h"
#include "Drivers/plugin/preview_print.h"
#include "Drivers/printengine/print_engine.h"
#include "Drivers/printengine/row_pipeline.h"
#include "Drivers/separation/separation_switches.h"
#include "novajet4/plugin.h"

namespace nj4 {
namespace platform {
class RegistryStore;
class UserInteraction;
}  // namespace platform

// The settings menu's switches and DebugPrintMode (1: rows return at once;
// 2: no output rows); never saved, off at load.
using DriverSwitches = SeparationSwitches;

struct Driver {
    Driver();
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Settings (record, job record, switches).
    PluginDataRecord Data;
    PluginSettings Settings{};
    DriverSwitches Switches;

    // Module states.
    std::unique_ptr<ColourCore> Colour;
    ProfileState Profile;  // Profile.ucr is the working black-generation group
    std::unique_ptr<HalftoneState> Halftone;
    PreviewState Preview;     // the GMA preview picture and its palette
    MonitorSettings Monitor;  // the user's display, from Monitors.ini
    // How the preview's windows print; installed when the preview opens
    // (preview_print.h), empty before.
    PreviewPrintCallback PreviewPrint;

    // Job state.
    PrintEngineClass EngineClass;  // TPrintEngine_Multi
    SinkOpener Opener;             // empty: the platform's queues and files
    std::unique_ptr<TPrintEngine> Engine;
    // The job's output rows on worker threads (null: one thread). It ends
    // before the engine and the separation it uses (see ~Driver).
    std::unique_ptr<RowPipeline> Pipeline;
    std::unique_ptr<JobSeparation> Separation;
    std::shared_ptr<JobWindows> Windows;  // null: no windows, the terminal views
    std::unique_ptr<JobStatus> Status;
    std::unique_ptr<DriverDialogs> Dialogs;
    std::int64_t HostWindow = 0;  // owner window handed over with selector 23

    // Where the record, presets and paths are stored; the per-user store
    // unless a test sets one.
    platform::RegistryStore* Store = nullptr;
    platform::RegistryStore& Registry();
    platform::UserInteraction& Ui();
    std::shared_ptr<platform::UserInteraction> UiOverride;  // tests

    // The failure texts shown since the job began (failure_report.h).
    std::set<std::string> ReportedFailures;
};

}  // namespace nj4
