// Separation tables and row separation.
//
// BM_BuildTables/threads: a 6-channel RGB table build with a profile that has
// an ink table and a gamut boundary (no cache), on 1 thread and on every core.
// BM_LoadTablesFromCache: the whole table preparation when the cache file
// exists (profile load with its ink table, file read, white fix-up, reload).
// BM_SeparateRow/N and BM_PlainLookup/N: megapixels per second of the RGB row
// separation with the carries against the plain 65^3 byte-table lookup of the
// same N channels (index from the three bytes, one read per channel).
// BM_ScaleRowToEngine/S/W: megapixels per second of the copy of six separated
// rows of S pixels into six engine rows of W dots (S = W is the 1:1 scale of
// most jobs).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/halftone/channel_rows.h"
#include "Drivers/Gamut/source_gamut.h"
#include "Drivers/separation/separation_rows.h"
#include "Drivers/separation/table_builder.h"

namespace {

using namespace nj4;

constexpr int kRowPixels = 18000;

std::filesystem::path benchFolder() {
    // Removed when the program ends.
    static const struct Folder {
        std::filesystem::path path;
        Folder() {
            char pattern[] = "/tmp/nj4-bench-sep-XXXXXX";
            path = ::mkdtemp(pattern);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

// A profile with an ink table (a smooth function of the cube coordinates)
// and a spherical printer gamut.
std::filesystem::path benchProfile() {
    static const std::filesystem::path profile = [] {
        const auto dir = benchFolder();
        const auto path = dir / "bench.icc";
        std::ofstream(path) << "[Lookup Tables]\nCIECAM97LUT=bench.LUT\n";
        GamutGrid grid;
        ResetGamut(grid, 45.0);
        SaveGamutToIni(path, grid);
        std::vector<std::uint8_t> lut(104 + 65 * 65 * 65 * 8, 0);
        lut[0] = 567 & 0xFF;
        lut[1] = 567 >> 8;
        for (int i = 0; i < 65; ++i)
            for (int j = 0; j < 65; ++j)
                for (int k = 0; k < 65; ++k) {
                    std::uint8_t* e = lut.data() + 104 + ((i * 65 + j) * 65 + k) * 8;
                    e[0] = static_cast<std::uint8_t>(std::max(0, 128 - 2 * k));
                    e[1] = static_cast<std::uint8_t>(255 - 3 * i);
                    e[2] = static_cast<std::uint8_t>(255 - 3 * j);
                    e[3] = static_cast<std::uint8_t>(3 * j);
                    e[4] = static_cast<std::uint8_t>(2 * i);
                    e[5] = static_cast<std::uint8_t>(2 * k);
                }
        std::ofstream(dir / "bench.LUT", std::ios::binary).write(reinterpret_cast<const char*>(lut.data()), lut.size());
        return path;
    }();
    return profile;
}

struct BuildSetup {
    std::unique_ptr<ColourCore> core = std::make_unique<ColourCore>();
    ProfileState profile;
    SeparationState s;
    GmaSettings gma = DefaultGmaSettings();
    TableBuildProgress quiet;
    TableJob job;

    explicit BuildSetup(bool cache) {
        BuildSourceGamut(core->colour, core->gamut);
        job.profileName = benchProfile().string();
        job.cacheFolder = benchFolder() / "cache";
        job.tempDir = benchFolder();
        job.freeSpace = [](const std::filesystem::path&) { return std::optional<std::uint64_t>(1ull << 40); };
        job.progress = &quiet;
        job.switches.NoTableCache = !cache;
        PrepareSeparationRows(s, 64, 64, 6);
    }
    TableBuildResult run() { return PrepareSeparationTables(s, profile, *core, job, gma, kInputRgb, 6); }
};

void BM_BuildTables(benchmark::State& state) {
    BuildSetup setup(false);
    setup.job.threads = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(setup.run());
    state.counters["threads"] = static_cast<double>(setup.job.threads);
}
BENCHMARK(BM_BuildTables)
    ->Arg(1)
    ->Arg(2)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_LoadTablesFromCache(benchmark::State& state) {
    BuildSetup setup(true);
    setup.run();  // writes the cache file
    for (auto _ : state) {
        const TableBuildResult r = setup.run();
        if (!r.fromCache) state.SkipWithError("the tables were not read from the cache");
    }
}
BENCHMARK(BM_LoadTablesFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

struct RowSetup {
    SeparationState s;
    std::vector<std::uint8_t> p1, p2, p3;

    explicit RowSetup(int inks) {
        PrepareSeparationRows(s, kRowPixels, 100, inks);
        s.InputType = kInputRgb;
        std::mt19937 rng(7);
        for (int n = 0; n < inks; ++n) {
            s.SeparationTable[n].resize(kTableBytes);
            for (auto& b : s.SeparationTable[n]) b = static_cast<std::uint8_t>(rng());
        }
        // A picture-like row: a slow gradient with noise.
        for (int x = 0; x < kRowPixels; ++x) {
            p1.push_back(static_cast<std::uint8_t>((x / 70 + rng() % 9) & 0xFF));
            p2.push_back(static_cast<std::uint8_t>((x / 50 + rng() % 9) & 0xFF));
            p3.push_back(static_cast<std::uint8_t>((255 - x / 90 + rng() % 9) & 0xFF));
        }
    }
};

void BM_SeparateRow(benchmark::State& state) {
    RowSetup r(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SeparateRow(r.s, r.p1.data(), r.p2.data(), r.p3.data(), nullptr, kRowPixels);
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(double(state.iterations()) * kRowPixels / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SeparateRow)->Arg(4)->Arg(6);

void BM_PlainLookup(benchmark::State& state) {
    const int inks = static_cast<int>(state.range(0));
    RowSetup r(inks);
    for (auto _ : state) {
        for (int x = 0; x < kRowPixels; ++x) {
            const std::size_t index = GridIndex(r.p3[x] >> 2, r.p2[x] >> 2, r.p1[x] >> 2);
            for (int n = 0; n < inks; ++n) r.s.SeparationRows[n][x] = r.s.SeparationTable[n][index];
        }
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(double(state.iterations()) * kRowPixels / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainLookup)->Arg(4)->Arg(6);

void BM_ScaleRowToEngine(benchmark::State& state) {
    constexpr int kInks = 6;
    const auto sourceWidth = static_cast<std::int32_t>(state.range(0));
    const auto engineWidth = static_cast<std::int32_t>(state.range(1));
    SeparationState s;
    PrepareSeparationRows(s, sourceWidth, 100, kInks);
    std::mt19937 rng(11);
    for (int n = 0; n < kInks; ++n)
        for (auto& b : s.SeparationRows[n]) b = static_cast<std::uint8_t>(rng());
    ChannelRows rows;
    rows.Width = engineWidth;
    rows.ChannelCount = kInks;
    for (int n = 0; n < kInks; ++n) {
        rows.RowStore[n].assign(std::size_t(engineWidth) + kRowSpare, 0);
        rows.Rows[n] = rows.RowStore[n].data();
    }
    for (auto _ : state) {
        ScaleRowToEngine(s, rows);
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(double(state.iterations()) * engineWidth / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScaleRowToEngine)
    ->Args({kRowPixels, kRowPixels})
    ->Args({kRowPixels / 2, kRowPixels})
    ->Args({kRowPixels / 10, kRowPixels})  // a 30 dpi picture on the 300 dpi device
    ->Args({kRowPixels, kRowPixels / 3});

}  // namespace
