// The soft proof's speed: re-rendering a 320 x 320 preview after a change of
// the gamut mapping (palette remap plus the indexed render), and building
// the preview of a 3000 x 2000 picture (quantizer and indexing).
#include <benchmark/benchmark.h>

#include <random>

#include "Drivers/Gamut/palette_preview.h"

namespace {

using namespace nj4;

// A smooth picture with noise, like a photograph.
ColourPicture Photo(int w, int h) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> noise(-10, 10);
    ColourPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* q = p.at(x, y);
            q[0] = std::uint8_t(std::clamp(255 * x / w + noise(rng), 0, 255));
            q[1] = std::uint8_t(std::clamp(255 * y / h + noise(rng), 0, 255));
            q[2] = std::uint8_t(std::clamp(128 + 90 * ((x / 7 + y / 5) % 3) / 2 - 45 + noise(rng), 0, 255));
        }
    return p;
}

void BM_RemapAndRender320(benchmark::State& state) {
    ColourCore core;
    core.gamut.printer = core.gamut.source;
    PreviewState p;
    BuildPreview(p, core.colour, Photo(320, 320), kMaxPaletteSize);
    double saturation = 0.5;
    for (auto _ : state) {
        saturation = saturation > 0.6 ? 0.4 : saturation + 0.01;
        core.gma.working.saturation = saturation;
        RemapPreviewPalette(p, core);
        benchmark::DoNotOptimize(RenderPreview(p, 0, 0));
    }
    state.counters["palette"] = double(p.palette.size());
}
BENCHMARK(BM_RemapAndRender320)->Unit(benchmark::kMillisecond);

void BM_BuildPreview3000x2000(benchmark::State& state) {
    ColorState colour;
    const ColourPicture picture = Photo(3000, 2000);
    PreviewState p;
    for (auto _ : state) BuildPreview(p, colour, picture, kDefaultPaletteSize);
}
BENCHMARK(BM_BuildPreview3000x2000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
