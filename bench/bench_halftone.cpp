// Row path speed at 18,000 pixels per row (a 60-inch row at 300 dpi):
// memcpy and a byte table lookup as the machine's limits, error diffusion
// (one and three levels), the threshold screen, packing + PackBits, and the
// whole four-channel PrintChannelRows with the command stream.
#include <benchmark/benchmark.h>

#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "Drivers/halftone/halftone_rows.h"
#include "Drivers/halftone/level_tables.h"
#include "Drivers/halftone/packing.h"
#include "Drivers/halftone/screen_source.h"
#include "Drivers/printengine/print_engine_multi.h"
#include "tests/support/memory_sink.h"

namespace {

constexpr int kWidth = 18000;

// A smooth ramp with some texture, as separated rows look.
std::vector<std::uint8_t> SourceRow(int seed) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::vector<std::uint8_t> row(kWidth + 8, 0);
    for (int i = 0; i < kWidth; ++i) row[i] = static_cast<std::uint8_t>((i * 255 / kWidth + rng() % 9) & 255);
    return row;
}

void Pixels(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth);
}

void BM_Memcpy(benchmark::State& state) {
    const auto in = SourceRow(1);
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), kWidth);
        benchmark::ClobberMemory();
    }
    Pixels(state);
}
BENCHMARK(BM_Memcpy);

void BM_TableLookup(benchmark::State& state) {
    const auto in = SourceRow(2);
    std::vector<std::uint8_t> out(in.size());
    std::uint8_t t[256];
    for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(255 - i);
    for (auto _ : state) {
        for (int i = 0; i < kWidth; ++i) out[i] = t[in[i]];
        benchmark::ClobberMemory();
    }
    Pixels(state);
}
BENCHMARK(BM_TableLookup);

void BM_ErrorDiffuseRow(benchmark::State& state) {
    nj4::HalftoneState s;
    nj4::BuildLevelTables(s, false, static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
    nj4::SetNoise(s, static_cast<int>(state.range(1)));
    const auto in = SourceRow(3);
    std::vector<std::uint8_t> row(in.size());
    std::vector<std::int32_t> errors(kWidth + 8, 0);
    int direction = 1;
    for (auto _ : state) {
        std::memcpy(row.data(), in.data(), kWidth);
        nj4::ErrorDiffuseRow(s, row.data(), errors.data(), kWidth, 0, 0, direction = -direction);
        benchmark::ClobberMemory();
    }
    Pixels(state);
}
// {levels, noise amplitude (5: the default setting)}
BENCHMARK(BM_ErrorDiffuseRow)->Args({1, 2})->Args({1, 5})->Args({3, 5});

// One channel row with its draw taken, as a worker of the row pipeline
// diffuses a channel.
void BM_DiffuseDrawnRow(benchmark::State& state) {
    nj4::HalftoneState s;
    nj4::BuildLevelTables(s, false, 1, 1);
    nj4::SetNoise(s, static_cast<int>(state.range(0)));
    const auto kit = nj4::MakeDiffusionKit(*s.Current, s.NoiseTable);
    const auto in = SourceRow(3);
    std::vector<std::uint8_t> row(in.size());
    std::vector<std::int32_t> errors(kWidth + 8, 0);
    int direction = 1;
    for (auto _ : state) {
        std::memcpy(row.data(), in.data(), kWidth);
        nj4::DiffuseDrawnRow(*kit, row.data(), errors.data(), kWidth, direction = -direction, nj4::RandomDraw(s, 256));
        benchmark::ClobberMemory();
    }
    Pixels(state);
}
// {noise amplitude}
BENCHMARK(BM_DiffuseDrawnRow)->Arg(5)->Arg(0);

// Several channel rows of one width in one call, as the engine diffuses
// the channels of a role; the rate counts the pixels of every row.
void BM_ErrorDiffuseRows(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    nj4::HalftoneState s;
    nj4::BuildLevelTables(s, false, static_cast<int>(state.range(1)), static_cast<int>(state.range(1)));
    nj4::SetNoise(s, static_cast<int>(state.range(2)));
    std::vector<std::vector<std::uint8_t>> in, rows(count);
    std::vector<std::vector<std::int32_t>> errors(count, std::vector<std::int32_t>(kWidth + 8, 0));
    std::vector<std::uint8_t*> rowPointers;
    std::vector<std::int32_t*> errorPointers;
    const bool white = state.range(3) != 0;
    for (int c = 0; c < count; ++c) {
        in.push_back(white ? std::vector<std::uint8_t>(kWidth + 8, 255) : SourceRow(20 + c));
        rows[c] = in[c];
        rowPointers.push_back(rows[c].data());
        errorPointers.push_back(errors[c].data());
    }
    int direction = 1;
    for (auto _ : state) {
        for (int c = 0; c < count; ++c) std::memcpy(rows[c].data(), in[c].data(), kWidth);
        nj4::ErrorDiffuseRows(s, count, rowPointers.data(), errorPointers.data(), kWidth, direction = -direction);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * count);
}
// {rows, levels, noise amplitude, 1: paper white instead of a ramp}
BENCHMARK(BM_ErrorDiffuseRows)
    ->Args({1, 1, 5, 0})
    ->Args({2, 1, 5, 0})
    ->Args({3, 1, 5, 0})
    ->Args({4, 1, 5, 0})
    ->Args({4, 3, 5, 0})
    ->Args({4, 1, 0, 0})
    ->Args({4, 1, 5, 1});

// A row of paper white: the screen clears it; diffusion without noise
// passes it at once; with noise (the default 5) every pixel still carries
// its noise on as error, so it costs what an inked row costs.
void BM_WhiteRow(benchmark::State& state) {
    const bool screen = state.range(0) == 0;
    const int noise = static_cast<int>(state.range(1));
    nj4::HalftoneState s;
    if (screen) nj4::LoadScreenSource(s, nj4::kDitherFineDispersed, {});
    nj4::BuildLevelTables(s, screen, 1, 2);
    nj4::SetNoise(s, noise);
    std::vector<std::uint8_t> row(kWidth + 8);
    std::vector<std::int32_t> errors(kWidth + 8, 0);
    int direction = 1;
    for (auto _ : state) {
        std::memset(row.data(), 255, kWidth);
        if (screen)
            nj4::ScreenRow(s, row.data(), nullptr, kWidth, 16962, 63303, 1);
        else
            nj4::ErrorDiffuseRow(s, row.data(), errors.data(), kWidth, 0, 0, direction = -direction);
        benchmark::ClobberMemory();
    }
    Pixels(state);
}
// {0 screen / 1 diffusion, noise amplitude}
BENCHMARK(BM_WhiteRow)->Args({0, 5})->Args({1, 0})->Args({1, 5});

void BM_ScreenRow(benchmark::State& state) {
    nj4::HalftoneState s;
    nj4::LoadScreenSource(s, nj4::kDitherFineDispersed, {});
    nj4::BuildLevelTables(s, true, 1, 2);
    const auto in = SourceRow(4);
    std::vector<std::uint8_t> row(in.size());
    const std::int32_t sinStep = 16962, cosStep = 63303;  // 15 degrees
    for (auto _ : state) {
        std::memcpy(row.data(), in.data(), kWidth);
        s.PhaseX += sinStep;
        s.PhaseY += cosStep;
        nj4::ScreenRow(s, row.data(), nullptr, kWidth, sinStep, cosStep, 1);
        benchmark::ClobberMemory();
    }
    Pixels(state);
}
BENCHMARK(BM_ScreenRow);

void BM_PackRowPackBits(benchmark::State& state) {
    nj4::HalftoneState s;
    nj4::LoadScreenSource(s, nj4::kDitherFineDispersed, {});
    nj4::BuildLevelTables(s, true, 1, 2);
    auto levels = SourceRow(5);
    nj4::ScreenRow(s, levels.data(), nullptr, kWidth, 16962, 63303, 1);
    std::vector<std::uint8_t> row(levels.size()), packed(nj4::PackBitsBound(kWidth / 8 + 1));
    std::int64_t packedBytes = 0;
    for (auto _ : state) {
        std::memcpy(row.data(), levels.data(), kWidth);
        const int last = nj4::PackRow(row.data(), kWidth - 1, 1);
        benchmark::DoNotOptimize(nj4::PackBitsRow(row.data(), packed.data(), last));
        packedBytes += last + 1;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth);
    state.SetBytesProcessed(packedBytes);  // packed bytes compressed
}
BENCHMARK(BM_PackRowPackBits);

void BM_PackBitsRow(benchmark::State& state) {
    nj4::HalftoneState s;
    nj4::LoadScreenSource(s, nj4::kDitherFineDispersed, {});
    nj4::BuildLevelTables(s, true, 1, 2);
    auto row = SourceRow(5);
    nj4::ScreenRow(s, row.data(), nullptr, kWidth, 16962, 63303, 1);
    const int last = nj4::PackRow(row.data(), kWidth - 1, 1);
    std::vector<std::uint8_t> packed(nj4::PackBitsBound(kWidth / 8 + 1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(nj4::PackBitsRow(row.data(), packed.data(), last));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (last + 1));
}
BENCHMARK(BM_PackBitsRow);

using nj4::test::DiscardSink;

void BM_PrintChannelRowsFourChannels(benchmark::State& state) {
    nj4::HalftoneState s;
    nj4::TPrintEngine_Multi e(s);
    e.OpenJobOnSink(std::make_unique<DiscardSink>());
    e.SetInkSet(0);
    const auto mode = static_cast<std::int32_t>(state.range(0));  // 0 error diffusion, 2 FM screen
    nj4::LoadScreenSource(s, mode, {});
    e.SetHalftoneMode(mode);
    nj4::SetNoise(s, 2);
    e.OutWidth = kWidth;
    e.AllocChannelRows(e.InkCount, e.DotMode, mode == 0, kWidth);
    e.SetupChannels();
    e.SetScreenAngles({15, 75, 0, 45, 0, 0, 0, 0});
    std::vector<std::vector<std::uint8_t>> sources;
    for (int c = 0; c < 4; ++c) sources.push_back(SourceRow(10 + c));
    nj4::ChannelRows& rows = *e.ChannelRowsPtr;
    for (auto _ : state) {
        for (int c = 0; c < 4; ++c) std::memcpy(rows.Rows[c], sources[c].data(), kWidth);
        rows.Direction = -rows.Direction;
        e.PrintChannelRows(rows);
    }
    Pixels(state);  // pixels per row (each of the four channels)
}
BENCHMARK(BM_PrintChannelRowsFourChannels)->Arg(nj4::kDitherFineDispersed)->Arg(nj4::kDitherErrorDiffusion);

}  // namespace
