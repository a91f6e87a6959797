// What the status window costs a whole job: a 60 x 40 pixel ramp printed at
// 18000 x 12000 dots through the driver's job entry points, once with the
// terminal view (quiet) and once with the status window (Qt, offscreen here;
// bench/status-window-overhead.sh measures the command on an X server).
// Each is run a few times and the fastest run counts ("min" statistic).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QApplication>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/job.h"
#include "Drivers/plugin/settings_record.h"
#include "Drivers/ui/qt_job_windows.h"
#include "platform/ui.h"
#include "tests/support/memory_sink.h"

namespace {

// Prints the same ramp job with and without the status window, so the difference between the two
// times is the window's cost. RipRamp builds the source rows and the driver first, then times the
// whole job from PreparePrintJob to FinalizePrintJob. Environment variables carry part of the
// setup and belong to the process, so PrepareProcess has to run before the driver or any Qt object
// is made.
constexpr int kSourceWidth = 60, kSourceHeight = 40;
constexpr int kOutWidth = 18000, kOutHeight = 12000;

void PrepareProcess() {
    static const bool done = [] {
        std::string home = (std::filesystem::temp_directory_path() / "nj4-bench-status-XXXXXX").string();
        if (mkdtemp(home.data())) {
            setenv("OSTRANDRIP_HOME", home.c_str(), 1);
            setenv("TMPDIR", home.c_str(), 1);
        }
        // The last argument 0 keeps a platform already chosen in the environment, unlike the
        // folder settings above, which are replaced.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return true;
    }();
    (void)done;
}

// Planes blue, green, red of the ramp's row y.
std::array<std::vector<std::uint8_t>, 3> RampRow(int y) {
    std::array<std::vector<std::uint8_t>, 3> planes;
    for (auto& p : planes) p.resize(kSourceWidth);
    for (int x = 0; x < kSourceWidth; ++x) {
        // Dividing by the size less one lets the last column and row reach 255: column 30 gives
        // 255 * 30 / 59 = 129, column 59 gives 255.
        const int red = 255 * x / (kSourceWidth - 1), green = 255 * y / (kSourceHeight - 1);
        planes[0][x] = std::uint8_t(255 - red);
        planes[1][x] = std::uint8_t(green);
        planes[2][x] = std::uint8_t(red);
    }
    return planes;
}

void RipRamp(benchmark::State& state, bool window) {
    PrepareProcess();
    // Set on every run, since both benchmarks share one process and would otherwise inherit each
    // other's value.
    setenv("OSTRANDRIP_STATUS", window ? "" : "quiet", 1);
    std::vector<std::array<std::vector<std::uint8_t>, 3>> rows;
    for (int y = 0; y < kSourceHeight; ++y) rows.push_back(RampRow(y));
    nj4::Driver d;
    nj4::ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
    d.Switches.UseDefaultSeparation = true;
    d.UiOverride = std::make_shared<nj4::platform::ScriptedUi>();
    if (window) d.Windows = nj4::ui::MakeJobWindows();
    d.Opener = nj4::test::discardingOpener();
    for (auto _ : state) {
        nj4::PreparePrintJob(d, kSourceWidth, kSourceHeight, kOutWidth, kOutHeight, 1, "ramp");
        nj4::OpenPrinter(d);
        nj4::StartDoc(d, "ramp");
        nj4::StartPage(d, 1);
        int last = -1;
        std::uint8_t failed = 0;
        for (int n = 0; n < kOutHeight && !failed; ++n) {
            // Spreads the 40 source rows over the output rows so that both ends meet: rows 0 to
            // 307 take source row 0, row 308 takes 39 * 308 / 11999 = 1, and source row 39 is
            // reached only at the last row, 11999.
            const int src = int(std::int64_t(kSourceHeight - 1) * n / (kOutHeight - 1));
            const auto& p = rows[src];
            // A new source row is first passed once with -1, then once for each output row it
            // fills. Starting last at -1 makes this happen for row 0 too, so a full job makes 40
            // calls here and 12,000 below.
            if (src != last)
                failed |= nj4::PrintRow(d, p[0].data(), p[1].data(), p[2].data(), nullptr, kSourceWidth, -1);
            last = src;
            failed |= nj4::PrintRow(d, p[0].data(), p[1].data(), p[2].data(), nullptr, kSourceWidth, n);
        }
        // SkipWithError does not leave the function, so the calls below still end the page and
        // close the job after a refused row.
        if (failed) state.SkipWithError("a row was refused");
        nj4::EndPage(d);
        nj4::EndDoc(d);
        nj4::ClosePrinter(d);
        nj4::FinalizePrintJob(d);
    }
    state.counters["Mdots/s"] =
        benchmark::Counter(double(state.iterations()) * kOutWidth * kOutHeight / 1e6, benchmark::Counter::kIsRate);
}

// Gets one value per repetition. The list must not be empty, as the result of min_element is
// dereferenced unchecked.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void BM_RipTerminalView(benchmark::State& state) { RipRamp(state, false); }
void BM_RipStatusWindow(benchmark::State& state) { RipRamp(state, true); }

// One iteration is one whole job of 216 million dots, repeated five times for the statistic. Real
// time also counts the waits for other threads, which the main thread's CPU time would miss.
BENCHMARK(BM_RipTerminalView)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RipStatusWindow)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
