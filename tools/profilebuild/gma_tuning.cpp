#include "gma_tuning.h"

#include "Drivers/Gamut/tools/gma_presets.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>

namespace nj4::profilebuild {

namespace {

constexpr int kAccurate = 1, kSaturation = 2, kPhoto = 3;
constexpr int kSearchRounds = 2;

// One searched parameter: `turn` >= 0 picks a primary's hue-turn share.
struct Axis {
    double GmaRecipe::*field;
    int turn;
    double from, to, step;
    double& of(GmaRecipe& r) const { return turn >= 0 ? r.hueTurn[turn] : r.*field; }
};

std::vector<Axis> axesFor(int intent) {
    std::vector<Axis> axes = {
        {&GmaRecipe::gamma, -1, 0.40, 0.60, 0.02},      {&GmaRecipe::contrast, -1, 0.30, 0.50, 0.02},
        {&GmaRecipe::brightness, -1, 0.30, 0.60, 0.03}, {&GmaRecipe::clipping, -1, 0.60, 1.00, 0.04},
        {&GmaRecipe::cuspShare, -1, 0.30, 1.00, 0.10},  {&GmaRecipe::aboveBlack, -1, 0.0, 40.0, 5.0},
    };
    for (int i = 0; i < kPrimaries; ++i) axes.push_back({nullptr, i, 0.0, 1.0, 0.25});
    axes.push_back(intent == kSaturation ? Axis{&GmaRecipe::saturation, -1, 0.50, 0.70, 0.02}
                                         : Axis{&GmaRecipe::saturation, -1, 0.46, 0.56, 0.01});
    return axes;
}

// Where the search starts. The focal band has two separate good regions (a
// band high up towards each hue's cusp, and a band low down near the
// printer's black, which keeps dark and saturated colours deep), and a
// search along one axis at a time stays in the region it starts in: it
// starts once in each and keeps the better end.
std::vector<GmaRecipe> searchStarts() {
    GmaRecipe nearBlack;
    nearBlack.cuspShare = 0.3;
    nearBlack.aboveBlack = 10.0;
    return {GmaRecipe{}, nearBlack};
}

nj4::GmaPresetKind presetOf(int intent) {
    switch (intent) {
    case kAccurate: return nj4::GmaPresetKind::Accurate;
    case kSaturation: return nj4::GmaPresetKind::Saturation;
    case kPhoto: return nj4::GmaPresetKind::Photo;
    default: return nj4::GmaPresetKind::Default;
    }
}

// A focal band that starts above the printer's cusp lightness at a hue
// (blue, whose most saturated colour lies near the printer's black, under a
// band kept well above black) would compress that hue towards a grey
// lighter than the printer's most saturated colour there: display blue
// would print a pale, light blue instead of the deep one the printer can
// make. Such a band is lowered onto the cusp.
void keepFocalBandsAtOrBelowCusps(nj4::GmaSettings& g, const nj4::GamutGrid& printer) {
    for (auto& a : g.anchors) {
        const double cusp = nj4::PrinterCusp(printer, a.hue).J;
        const double low = 50.0 * (1.0 + a.params[nj4::kParamTarget] - a.params[nj4::kParamTargetSpread]);
        if (low <= cusp) continue;
        a.params[nj4::kParamTarget] = (cusp - 50.0) / 50.0;
        a.params[nj4::kParamTargetSpread] = 0.0;
    }
}

}  // namespace

nj4::GmaSettings gmaFromRecipe(int intent, const GmaRecipe& r, const nj4::GamutGrid& printer,
                               const PrimaryPair& primaries) {
    nj4::GmaSettings g = nj4::DefaultGmaSettings();
    g.intent = intent;
    g.description.set(nj4::GmaIntentName(intent));
    g.gamma = r.gamma;
    g.contrast = r.contrast;
    g.brightness = r.brightness;
    g.clipping = r.clipping;
    g.saturation = r.saturation;
    nj4::SetFocalRange(g, printer, r.cuspShare, r.aboveBlack);
    keepFocalBandsAtOrBelowCusps(g, printer);
    PrimaryHues turned = primaries.display;
    for (int i = 0; i < kPrimaries; ++i)
        turned[i] += r.hueTurn[i] * std::remainder(primaries.printer[i] - primaries.display[i], 2 * std::numbers::pi);
    const HueShifts shifts = interpolatedHueShifts(g, primaries.display, turned);
    for (int n = 0; n < nj4::kGmaAnchorCount; ++n) g.anchors[n].params[nj4::kParamHueShift] = shifts[n];
    return g;
}

GmaWeights intentWeights(int intent) {
    GmaWeights w;
    switch (intent) {
    case kAccurate:  // colorimetric where the printer reaches; hues kept
        w.printableMean = 1.5;
        w.printableP95 = 0.5;
        w.solidUse = 0.0;
        w.plateauDegrees = 0.05;
        break;
    case kSaturation:  // vivid: the printer's solids and chroma count most
        w.printableMean = 0.3;
        w.printableP95 = 0.1;
        w.solidUse = 15.0;
        w.chromaLoss = 1.0;
        break;
    case kPhoto:  // smooth gradations first
        w.printableMean = 0.8;
        w.plateauDegrees = 0.2;
        w.jumpOrReversal = 4.0;
        break;
    default: break;
    }
    return w;
}

GmaChoice chooseGmaSection(const GmaJudge& judge, int intent, const nj4::GamutGrid& printer,
                           const PrimaryPair& primaries) {
    const GmaWeights weights = intentWeights(intent);
    GmaChoice c;
    // The editor's preset (for "Df" the editor's defaults renamed).
    nj4::GmaSettings preset = nj4::MakeGmaPreset(presetOf(intent), nj4::DefaultGmaSettings(), printer).settings;
    preset.intent = intent;
    preset.description.set(nj4::GmaIntentName(intent));
    c.preset = judge.judge(preset, weights);

    GmaRecipe best;
    GmaFigures bestFigures;
    bool first = true;
    c.evaluations = 1;
    for (const GmaRecipe& start : searchStarts()) {
        GmaRecipe here = start;
        GmaFigures figures = judge.judge(gmaFromRecipe(intent, here, printer, primaries), weights);
        ++c.evaluations;
        for (int round = 0; round < kSearchRounds; ++round)
            for (const Axis& axis : axesFor(intent))
                for (double v = axis.from; v <= axis.to + 1e-9; v += axis.step) {
                    GmaRecipe trial = here;
                    axis.of(trial) = v;
                    const GmaFigures f = judge.judge(gmaFromRecipe(intent, trial, printer, primaries), weights);
                    ++c.evaluations;
                    if (f.score < figures.score) {
                        here = trial;
                        figures = f;
                    }
                }
        if (first || figures.score < bestFigures.score) {
            best = here;
            bestFigures = figures;
            first = false;
        }
    }
    c.tuned = bestFigures.score < c.preset.score;
    c.settings = c.tuned ? gmaFromRecipe(intent, best, printer, primaries) : preset;
    c.chosen = c.tuned ? bestFigures : c.preset;
    return c;
}

std::array<GmaChoice, kProfileIntents> chooseGmaSections(const PrinterSpace& space, const ChromaLimit& limit,
                                                         const nj4::GamutGrid& printer,
                                                         const std::vector<std::uint8_t>& inkTableFile,
                                                         const PrimaryPair& primaries, int threads) {
    std::array<GmaChoice, kProfileIntents> out;
    std::atomic<int> next{0};
    // Each worker judges with a transform state of its own.
    auto work = [&] {
        const GmaJudge judge(space, limit, printer, inkTableFile);
        for (int intent; (intent = next.fetch_add(1)) < kProfileIntents;)
            out[intent] = chooseGmaSection(judge, intent, printer, primaries);
    };
    if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, kProfileIntents);
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return out;
}

}  // namespace nj4::profilebuild
