// The soft proof's speed: re-rendering a 320 x 320 preview after a change of
// the gamut mapping (palette remap plus the indexed render); building the
// preview of a 3000 x 2000 picture as the driver and the GMA tools do (fitted
// into 320 x 320 and resampled, then quantized and indexed); and the
// quantizer and indexing over all 6 million pixels of such a picture.
#include <benchmark/benchmark.h>

#include "Drivers/Gamut/palette_preview.h"
#include "tests/support/photo_picture.h"

namespace {

using namespace nj4;

void BM_RemapAndRender320(benchmark::State& state) {
    ColourCore core;
    core.gamut.printer = core.gamut.source;
    PreviewState p;
    BuildPreview(p, core.colour, test::PhotoLikePicture(320, 320), kMaxPaletteSize);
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

void BM_SetPreviewImage3000x2000(benchmark::State& state) {
    ColorState colour;
    const ColourPicture picture = test::PhotoLikePicture(3000, 2000);
    PreviewState p;
    p.PaletteSize = 1500;  // the monitor settings' default
    for (auto _ : state) SetPreviewImage(p, colour, picture, 320, 320);
    state.counters["palette"] = double(p.palette.size());
}
BENCHMARK(BM_SetPreviewImage3000x2000)->Unit(benchmark::kMillisecond);

void BM_BuildPreview3000x2000(benchmark::State& state) {
    ColorState colour;
    const ColourPicture picture = test::PhotoLikePicture(3000, 2000);
    PreviewState p;
    for (auto _ : state) BuildPreview(p, colour, picture, kDefaultPaletteSize);
}
BENCHMARK(BM_BuildPreview3000x2000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
