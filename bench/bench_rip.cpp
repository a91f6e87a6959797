// A whole job through the driver's job entry points, as a host drives it:
// a 60-inch-wide RGB page (16,075 pixels a row at 300 dpi), separated,
// error-diffused with four inks, packed and encoded into a sink that keeps
// nothing. Full colour and a page with 10 % of its area inked, at 1, 2, 4, 8
// and every core (OSTRANDRIP_THREADS). The rate counts page pixels.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/job.h"
#include "Drivers/plugin/settings_record.h"
#include "platform/ui.h"
#include "tests/support/memory_sink.h"

namespace {

constexpr int kWidth = 16075;
constexpr int kRows = 400;


// A private home for the settings and the table cache, made once.
const std::string& BenchHome() {
    static const std::string home = [] {
        std::string t = (std::filesystem::temp_directory_path() / "nj4-bench-rip-XXXXXX").string();
        if (!mkdtemp(t.data())) t = std::filesystem::temp_directory_path().string();
        setenv("OSTRANDRIP_HOME", t.c_str(), 1);
        setenv("TMPDIR", t.c_str(), 1);
        setenv("OSTRANDRIP_STATUS", "quiet", 1);
        return t;
    }();
    return home;
}

// Planes blue, green, red of row y: smooth full colour, or paper white
// with 10 % of the area inked (a band of rows and some lines).
struct Page {
    std::vector<std::vector<std::uint8_t>> planes[3];
    explicit Page(bool sparse) {
        for (int c = 0; c < 3; ++c) planes[c].resize(kRows);
        for (int y = 0; y < kRows; ++y)
            for (int c = 0; c < 3; ++c) {
                auto& row = planes[c][y];
                row.assign(kWidth, 255);
                for (int x = 0; x < kWidth; ++x) {
                    const bool inked = !sparse || (y % 40 < 2) || (x % 500 < 20) || (y >= 100 && y < 116);
                    if (inked) row[x] = static_cast<std::uint8_t>((x / (37 + 11 * c) + y * (c + 1) + 40 * c) & 0xFF);
                }
            }
    }
};

void RipPage(benchmark::State& state, bool sparse) {
    BenchHome();
    const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0))
                                           : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    setenv("OSTRANDRIP_THREADS", std::to_string(threads).c_str(), 1);
    static const Page full(false), tenPercent(true);
    const Page& page = sparse ? tenPercent : full;
    nj4::Driver d;
    nj4::ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
    d.Switches.UseDefaultSeparation = true;
    d.UiOverride = std::make_shared<nj4::platform::ScriptedUi>();
    d.Opener = nj4::test::discardingOpener();
    for (auto _ : state) {
        nj4::PreparePrintJob(d, kWidth, kRows, kWidth, kRows, 1, "bench");
        nj4::OpenPrinter(d);
        nj4::StartDoc(d, "bench");
        nj4::StartPage(d, 1);
        for (int y = 0; y < kRows; ++y) {
            const std::uint8_t* b = page.planes[0][y].data();
            const std::uint8_t* g = page.planes[1][y].data();
            const std::uint8_t* r = page.planes[2][y].data();
            nj4::PrintRow(d, b, g, r, nullptr, kWidth, -1);
            nj4::PrintRow(d, b, g, r, nullptr, kWidth, y);
        }
        nj4::EndPage(d);
        nj4::EndDoc(d);
        nj4::ClosePrinter(d);
        nj4::FinalizePrintJob(d);
    }
    unsetenv("OSTRANDRIP_THREADS");
    state.counters["threads"] = threads;
    state.counters["Mpx/s"] =
        benchmark::Counter(double(state.iterations()) * kWidth * kRows / 1e6, benchmark::Counter::kIsRate);
}

void BM_RipFullColour(benchmark::State& state) { RipPage(state, false); }
void BM_RipTenPercentInked(benchmark::State& state) { RipPage(state, true); }

// 0: every core.
BENCHMARK(BM_RipFullColour)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RipTenPercentInked)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
