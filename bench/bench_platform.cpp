// Throughput of the platform pieces on the print path and the settings path:
// base64 of settings-sized blobs, raw file job writes in row-sized calls,
// registry writes and reads of the 2248-byte settings record.
#include "platform/base64.h"
#include "platform/registry.h"
#include "platform/spooler.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace nj4::platform;

// Times the base64 coder, the raw job writer and the registry store on generated bytes. Inputs are
// built before the timed loop, and the disk benchmarks delete the folder from scratchFolder after
// it, so neither step is counted. The base64 and job benchmarks report a byte rate, while the
// registry ones report only the time per call.
constexpr std::size_t kSettingsBytes = 2248;

// Because 131 is odd, the bytes run through all 256 values before they repeat: 7, 138, 13, 144 and
// so on.
std::vector<std::uint8_t> pattern(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t(i * 131 + 7);
    return v;
}

std::filesystem::path scratchFolder() {
    // mkdtemp writes the chosen name over the six X's in place, so the template has to be a
    // writable string, not a path.
    std::string dir = (std::filesystem::temp_directory_path() / "nj4-bench-XXXXXX").string();
    return ::mkdtemp(dir.data()) ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

void BM_Base64Encode(benchmark::State& state) {
    const auto data = pattern(std::size_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(base64Encode(data, 57));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Encode)->Arg(kSettingsBytes)->Arg(1 << 20);

void BM_Base64Decode(benchmark::State& state) {
    const std::string text = base64Encode(pattern(std::size_t(state.range(0))), 57);
    for (auto _ : state) benchmark::DoNotOptimize(base64Decode(text));
    // Counts the decoded bytes, not the characters of the longer text, so the rate compares
    // directly with the encoder's.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Decode)->Arg(kSettingsBytes)->Arg(1 << 20);

// One job of 64 MB written in calls of range(0) bytes, as the engine writes
// one command or packed plane row per call.
void BM_FileJobWrite(benchmark::State& state) {
    const auto folder = scratchFolder();
    const auto chunk = pattern(std::size_t(state.range(0)));
    constexpr std::size_t kJobBytes = 64u << 20;
    for (auto _ : state) {
        OpenResult open = openRawJob(-1, "bench", (folder / "job.prn").string());
        // Writes whole chunks only, so the call size must divide 64 MB for the rate to be exact:
        // 64 bytes give 1,048,576 calls, 4096 give 16,384. A size of zero would never end this
        // loop.
        for (std::size_t done = 0; done < kJobBytes; done += chunk.size()) open.sink->write(chunk.data(), chunk.size());
        // Closed within the timed loop, before the next pass opens the same path again.
        open.sink->close();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kJobBytes));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FileJobWrite)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_RegistryWriteSettings(benchmark::State& state) {
    const auto folder = scratchFolder();
    RegistryStore store(folder / "registry.db");
    const auto blob = pattern(kSettingsBytes);
    for (auto _ : state) store.writeBinary("Software\\Bench", "Settings", blob);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RegistryWriteSettings)->Unit(benchmark::kMicrosecond);

void BM_RegistryReadSettings(benchmark::State& state) {
    const auto folder = scratchFolder();
    RegistryStore store(folder / "registry.db");
    store.writeBinary("Software\\Bench", "Settings", pattern(kSettingsBytes));
    for (auto _ : state) benchmark::DoNotOptimize(store.readBinary("Software\\Bench", "Settings"));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RegistryReadSettings)->Unit(benchmark::kMicrosecond);

}  // namespace
