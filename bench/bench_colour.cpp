// Colour core throughput: conversions, gamut mapping and ink lookup per
// second on one core, and the whole chain the separation table build runs
// for every grid colour.
#include <benchmark/benchmark.h>

#include <vector>

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/source_gamut.h"
#include "platform/ini.h"

namespace {

using namespace nj4;

constexpr int kGridSteps = 65;

// A driver-like colour core: source gamut of the display, a printer gamut
// 80 % of it (black J 15) loaded from its GBD section, GMA section defaults
// with the LC map on, and an ink table with varied entries.
ColourCore& Core(int method) {
    static ColourCore cores[2];
    static bool ready[2] = {false, false};
    ColourCore& c = cores[method];
    if (ready[method]) return c;
    BuildSourceGamut(c.colour, c.gamut);
    c.gamut.printer = c.gamut.source;
    for (GamutSegment& s : c.gamut.printer.segments) {
        s.J = 50 + (s.J - 50) * 0.8f;
        s.ac *= 0.8f;
        s.bc *= 0.8f;
    }
    c.gamut.printer.blackJ = 15;
    platform::IniFile profile;  // the printer gamut as a profile carries it
    SaveGamutToIni(profile, c.gamut.printer);
    LoadGamutFromIni(profile, c.gamut.printer);
    c.gma.working.method = method;
    c.gma.lcMap = true;
    AdjustSourceGamut(c.gma, c.gamut);
    c.inks.entries.resize(kInkTableEntriesBytes);
    for (std::size_t i = 0; i < c.inks.entries.size(); ++i) c.inks.entries[i] = std::uint8_t(i * 2654435761u >> 24);
    c.inks.loaded = c.inks.valid = true;
    ready[method] = true;
    return c;
}

// The 65^3 grid colours of a table build, byte values i*255/64.
int GridValue(int i) { return i * 255 / (kGridSteps - 1); }

struct GridWalk {
    int i = 0, j = 0, k = 0;
    void next() {
        if (++k == kGridSteps) {
            k = 0;
            if (++j == kGridSteps) {
                j = 0;
                if (++i == kGridSteps) i = 0;
            }
        }
    }
};

void BM_RGB_To_JAB(benchmark::State& state) {
    const ColourCore& c = Core(0);
    GridWalk g;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RGB_To_JAB(c.colour, GridValue(g.i), GridValue(g.j), GridValue(g.k)));
        g.next();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RGB_To_JAB);

void BM_LAB_To_JAB(benchmark::State& state) {
    const ColourCore& c = Core(0);
    GridWalk g;
    for (auto _ : state) {
        const Lab lab{g.i * 100.0 / 64, g.j * 4.0 - 128, g.k * 4.0 - 128};
        benchmark::DoNotOptimize(LAB_To_JAB(c.colour, lab));
        g.next();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LAB_To_JAB);

void BM_JAB_To_RGB(benchmark::State& state) {
    ColourCore& c = Core(0);
    GridWalk g;
    for (auto _ : state) {
        const Jab p{g.i * 100.0 / 64, g.j * 5.0 - 160, g.k * 5.0 - 160};
        benchmark::DoNotOptimize(JAB_To_RGB(c.colour, p));
        g.next();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JAB_To_RGB);

// Display colours mapped into the printer gamut; argument = method.
void BM_ApplyGma(benchmark::State& state) {
    const ColourCore& c = Core(int(state.range(0)));
    std::vector<Jab> colours;
    for (int i = 0; i < kGridSteps; i += 4)
        for (int j = 0; j < kGridSteps; j += 4)
            for (int k = 0; k < kGridSteps; k += 4)
                colours.push_back(RGB_To_JAB(c.colour, GridValue(i), GridValue(j), GridValue(k)));
    std::size_t n = 0;
    for (auto _ : state) {
        Jab p = colours[n];
        ApplyGma(c.gma, c.gamut, p);
        benchmark::DoNotOptimize(p);
        if (++n == colours.size()) n = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApplyGma)->Arg(0)->Arg(1);

// One walk along the printer boundary (the inner loop of the compression).
void BM_BoundaryDistanceAlongRay(benchmark::State& state) {
    const ColourCore& c = Core(0);
    std::vector<Polar> rays;
    for (int i = 0; i < kGridSteps; i += 4)
        for (int j = 0; j < kGridSteps; j += 4)
            for (int k = 0; k < kGridSteps; k += 4)
                rays.push_back(ToPolar(RGB_To_JAB(c.colour, GridValue(i), GridValue(j), GridValue(k))));
    std::size_t n = 0;
    for (auto _ : state) {
        const Polar& r = rays[n];
        benchmark::DoNotOptimize(
            BoundaryDistanceAlongRay(c.gamut.printer, r.hue, r.elevation, r.radius, 50, c.gamut.printer.blackJ));
        if (++n == rays.size()) n = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoundaryDistanceAlongRay);

void BM_LookupInks(benchmark::State& state) {
    const ColourCore& c = Core(0);
    GridWalk g;
    for (auto _ : state) {
        const Cxyz x{g.i / 32.0 - 1 + 0.013, g.j / 32.0 - 1 + 0.007, g.k / 32.0 - 1.003};
        benchmark::DoNotOptimize(LookupInks(c.inks, x));
        g.next();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupInks);

// RGB_To_JAB -> ApplyGma -> JAB_To_CXYZ -> LookupInks over the table grid;
// argument = method.
void BM_ColourChain(benchmark::State& state) {
    const ColourCore& c = Core(int(state.range(0)));
    GridWalk g;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ColorToInks(c, GridValue(g.i), GridValue(g.j), GridValue(g.k), false));
        g.next();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColourChain)->Arg(0)->Arg(1);

}  // namespace
