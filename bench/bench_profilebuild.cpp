// Profile builder speed: the printer model fit on the offset-printing
// characterisation data, model evaluation, the inversion, and ink table
// slices (65 slices make a table; the threads split them).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "forward_model.h"
#include "gamut_surface.h"
#include "ink_table_builder.h"
#include "measurements.h"
#include "printer_space.h"

namespace pb = nj4::profilebuild;

namespace {

// Times each stage of the profile builder on one shared set of measurements. The set is read, and
// the model fitted to it, on first use, and both then stay in memory for the rest of the run. Each
// benchmark asks for what it needs before its timed loop, so that first cost is not counted, and
// skips itself when the file is absent.
const char* kMeasurements = "/usr/share/color/icc/FOGRA39L.ti3";

const pb::MeasurementSet* measurements() {
    // The result of the first call is kept, a null pointer included, so a file installed during
    // the run is not noticed.
    static const pb::MeasurementSet* set = [] {
        return std::filesystem::exists(kMeasurements) ? new pb::MeasurementSet(pb::readMeasurements(kMeasurements))
                                                      : nullptr;
    }();
    return set;
}

const pb::ForwardModel* model() {
    static const pb::ForwardModel* m =
        measurements() ? new pb::ForwardModel(pb::ForwardModel::fit(measurements()->patches)) : nullptr;
    return m;
}

void BM_ModelFit(benchmark::State& state) {
    if (!measurements()) return state.SkipWithError("FOGRA39L.ti3 is not installed");
    for (auto _ : state) benchmark::DoNotOptimize(pb::ForwardModel::fit(measurements()->patches));
}
BENCHMARK(BM_ModelFit)->Unit(benchmark::kMillisecond);

void BM_ModelLab(benchmark::State& state) {
    if (!model()) return state.SkipWithError("FOGRA39L.ti3 is not installed");
    double x = 0.0;
    for (auto _ : state) {
        // Changes the inks on each call: the first gets 0.0137, 0.9863, 0.00685 and 0.3. Past
        // 0.99, x starts again at 0.
        x = x > 0.99 ? 0.0 : x + 0.0137;
        benchmark::DoNotOptimize(model()->lab({x, 1.0 - x, 0.5 * x, 0.3}));
    }
}
BENCHMARK(BM_ModelLab);

void BM_Invert(benchmark::State& state) {
    if (!model()) return state.SkipWithError("FOGRA39L.ti3 is not installed");
    const pb::PrinterSpace space(*model(), 3.0);
    // The target is computed from known ink amounts, so the inversion has a solution to find.
    const nj4::Jab target = space.jabAt({0.4, 0.6, 0.2, 0.1});
    for (auto _ : state) {
        // Made anew in each pass, so every inversion starts from the same guess whatever the last
        // one left in p.
        pb::Control p{0.5, 0.5, 0.5, 0.0};
        benchmark::DoNotOptimize(space.invert(target, p));
    }
}
BENCHMARK(BM_Invert)->Unit(benchmark::kMicrosecond);

// Four slices on one thread: a table is about 16 times this on one core.
void BM_InkTableSlices(benchmark::State& state) {
    if (!model()) return state.SkipWithError("FOGRA39L.ti3 is not installed");
    const pb::PrinterSpace space(*model(), 3.0);
    const pb::ChromaLimit limit(pb::sampleSurface(space, 24));
    for (auto _ : state) benchmark::DoNotOptimize(pb::buildInkTable(space, limit, 1, {}, {30, 33}));
}
BENCHMARK(BM_InkTableSlices)->Unit(benchmark::kMillisecond);

}  // namespace
