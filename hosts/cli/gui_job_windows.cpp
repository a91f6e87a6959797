// novajet4 gui status | progress | spool FILE: the job windows, opened as a
// host opens them, through the plug-in's entry points:
//   status    a short sample job (the bundled chart) into a temporary file;
//             with --screenshot the window is pictured half-way through
//   progress  a table build with the cache switched off; with --screenshot
//             the cube is pictured at step 40
//   spool     FILE sent to the queue of the settings (or --queue NAME|INDEX)
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Drivers/ui/window_host.h"
#include "command.h"
#include "gui_forms.h"
#include "host_folders.h"
#include "hosts/loader/host_session.h"
#include "novajet4/host_string.h"
#include "queue_choice.h"
#include "sample_chart.h"

namespace {

using nj4::cli::kExitFailed;
using nj4::cli::kExitOk;
using nj4::cli::kExitUsage;

constexpr std::int32_t kOutputFileSelector = 14;    // Set_Plugin_Datatype: OutputFile
constexpr std::int32_t kPrinterIndexSelector = 15;  // Set_Plugin_Datatype: PrinterIndex
constexpr int kSampleWidth = 240, kSampleHeight = 160, kSampleDpi = 60;
// Long enough for the status refresh (every 250 ms) to come due.
constexpr std::chrono::milliseconds kHalfWayPause{300};

// The job windows, whatever the caller's OSTRANDRIP_STATUS says: asked for
// outright (the driver's messages in boxes too), or when only a picture is
// taken left to the driver, so that its other messages keep going to stderr
// where no box waits for an answer nobody gives.
void WantWindows() {
    const char* picture = std::getenv(nj4::ui::kScreenshotEnv);
    ::setenv("OSTRANDRIP_STATUS", picture && *picture ? "" : "window", 1);
}

// A picture asked for holds back while `hold` lives (the table build of a
// status job must not take the status window's picture).
class HeldPicture {
public:
    HeldPicture() : picture_(std::getenv(nj4::ui::kScreenshotEnv) ? std::getenv(nj4::ui::kScreenshotEnv) : "") {
        ::setenv(nj4::ui::kScreenshotEnv, "", 1);
    }
    ~HeldPicture() { ::setenv(nj4::ui::kScreenshotEnv, picture_.c_str(), 1); }

private:
    std::string picture_;
};

// The chart's rows as the four planes of an RGB bitmap job (blue, green, red).
void ChartRow(const nj4::samplechart::RgbPicture& chart, int y, std::array<std::vector<std::uint8_t>, 4>& planes) {
    for (int x = 0; x < chart.width; ++x) {
        const std::uint8_t* px = chart.at(x, y);
        planes[0][x] = px[2];
        planes[1][x] = px[1];
        planes[2][x] = px[0];
        planes[3][x] = 0;
    }
}

int RunSampleJob(nj4::TPluginObject& p) {
    const auto chart = nj4::samplechart::drawSampleChart(kSampleWidth, kSampleHeight);
    PluginSettings s{};
    p.Get_Plugin_Settings(&s);
    const std::int32_t W = chart.width, H = chart.height;
    const std::int32_t outW = W * s.XResolution / kSampleDpi, outH = H * s.YResolution / kSampleDpi;
    const nj4::CountedArg name("NovaJet 4 sample chart");
    std::uint8_t r = 0;
    {
        HeldPicture hold;
        r = p.Prepare_PrintJob(W, H, outW, outH, 1, name.get());
    }
    if (r == 0) r = p.Plugin_OpenPrinter();
    if (r == 0) r = p.Plugin_StartDoc(name.get());
    std::array<std::vector<std::uint8_t>, 4> planes;
    for (auto& plane : planes) plane.assign(std::size_t(W), 0);
    if (r == 0) {
        p.Plugin_StartPage(1);
        std::int32_t last = -1;
        for (std::int32_t n = 0; n < outH && r == 0; ++n) {
            const std::int32_t src = outH == 1 ? 0 : std::int32_t(std::int64_t(H - 1) * n / (outH - 1));
            if (src != last) {
                ChartRow(chart, src, planes);
                r = p.Plugin_PrintRow(planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(), W, outW,
                                      -1);
                last = src;
            }
            if (n == outH / 2) std::this_thread::sleep_for(kHalfWayPause);
            if (r == 0)
                r = p.Plugin_PrintRow(planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(), W, outW,
                                      n);
            if (p.Plugin_Status() == 1) break;
        }
        if (p.Plugin_Status() != 1) p.Plugin_EndPage();
        p.Plugin_EndDoc();
    }
    p.Plugin_ClosePrinter();
    p.Finalize_PrintJob();
    return r == 0 ? kExitOk : kExitFailed;
}

int openStatus(const nj4::cli::GuiArgs& args) {
    if (!args.rest.empty()) {
        std::fprintf(stderr, "novajet4 gui status: takes no arguments\n");
        return kExitUsage;
    }
    WantWindows();
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(ec) / ("novajet4-status-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path output = folder / "sample.prn";
    int status = kExitFailed;
    {
        nj4::HostSession session(nj4::cli::PluginLibrary(), nj4::cli::DataFolder());
        session.applyHostSettings();
        if (session.plugin().SetDatatype(kOutputFileSelector, output.string()) == 1)
            status = RunSampleJob(session.plugin());
    }
    std::filesystem::remove_all(folder, ec);
    return status;
}

int openProgress(const nj4::cli::GuiArgs& args) {
    if (!args.rest.empty()) {
        std::fprintf(stderr, "novajet4 gui progress: takes no arguments\n");
        return kExitUsage;
    }
    WantWindows();
    // Read when the library loads: the tables are built, not read back.
    const char* switches = std::getenv("OSTRANDRIP_SWITCHES");
    std::string list = switches && *switches ? std::string(switches) + "," : std::string();
    ::setenv("OSTRANDRIP_SWITCHES", (list + "disable-cached-lut").c_str(), 1);
    nj4::HostSession session(nj4::cli::PluginLibrary(), nj4::cli::DataFolder());
    session.applyHostSettings();
    nj4::TPluginObject& p = session.plugin();
    const nj4::CountedArg name("tables");
    const std::uint8_t r = p.Prepare_PrintJob(16, 16, 16, 16, 1, name.get());
    p.Finalize_PrintJob();
    return r == 0 ? kExitOk : kExitFailed;
}

int openSpool(const nj4::cli::GuiArgs& args) {
    std::string file;
    std::string queue;
    for (std::size_t i = 0; i < args.rest.size(); ++i) {
        if (args.rest[i] == "--queue" && i + 1 < args.rest.size()) {
            queue = args.rest[++i];
        } else if (file.empty()) {
            file = args.rest[i];
        } else {
            std::fprintf(stderr, "novajet4 gui spool: takes FILE [--queue NAME|INDEX]\n");
            return kExitUsage;
        }
    }
    if (file.empty() || !std::filesystem::is_regular_file(file)) {
        std::fprintf(stderr, "novajet4 gui spool: needs a printer FILE to send\n");
        return kExitUsage;
    }
    WantWindows();
    nj4::HostSession session(nj4::cli::PluginLibrary(), nj4::cli::DataFolder());
    session.applyHostSettings();
    nj4::TPluginObject& p = session.plugin();
    if (!queue.empty()) {
        const std::optional<int> index = nj4::cli::QueueIndex(queue);
        if (!index) {
            std::fprintf(stderr, "novajet4 gui spool: there is no print queue '%s' (see 'novajet4 queues')\n",
                         queue.c_str());
            return kExitUsage;
        }
        if (p.SetDatatype(kPrinterIndexSelector, std::to_string(*index)) != 1) return kExitFailed;
    }
    const nj4::HostString name(file);
    return p.Plugin_SpoolPrintJob(name.get()) == 1 ? kExitOk : kExitFailed;
}

}  // namespace

NJ4_GUI_FORM("status", "the status window, over a short sample job", openStatus);
NJ4_GUI_FORM("progress", "the progress window of a separation table build", openProgress);
NJ4_GUI_FORM("spool", "the spool window, sending a printer FILE [--queue NAME|INDEX]", openSpool);
