// The gamut-mapping sections a profile offers, chosen by measurement: for
// each intent the editor's preset procedure is measured (GmaJudge), then the
// parameters (lightness exponent, contrast and brightness, knee, chroma
// factor, the focal band per hue, the share of the primaries' hue turn) are
// searched for a lower score under the intent's weights, and the better of
// the two is kept.
#pragma once

#include "gma_judge.h"
#include "primary_alignment.h"

#include <array>
#include <string>
#include <vector>

namespace nj4::profilebuild {

inline constexpr int kProfileIntents = 4;  // Default, Accurate, Saturation, Photo: GMA_0 ... GMA_3

struct GmaChoice {
    nj4::GmaSettings settings;
    GmaFigures chosen, preset;  // the kept record's figures and the preset procedure's
    bool tuned = false;         // the search beat the preset
    int evaluations = 0;
};

// What the search varies.
struct GmaRecipe {
    double gamma = 0.5, contrast = 0.4, brightness = 0.5, clipping = 0.85, saturation = 0.5;
    double cuspShare = 0.8, aboveBlack = 8.0;  // the focal band, as the editor's "?" sets it
    // Per display primary (red, yellow, green, cyan, blue, magenta) the share
    // of its turn onto the printer's primary, interpolated smoothly between.
    std::array<double, kPrimaries> hueTurn{};
};

// The display's and the printer's primary hues the turns go between.
struct PrimaryPair {
    PrimaryHues display{}, printer{};
};

// The record a recipe makes for an intent.
nj4::GmaSettings gmaFromRecipe(int intent, const GmaRecipe& recipe, const nj4::GamutGrid& printer,
                               const PrimaryPair& primaries);

// The weights each intent is judged by.
GmaWeights intentWeights(int intent);

// One intent's section, judged by `judge`.
GmaChoice chooseGmaSection(const GmaJudge& judge, int intent, const nj4::GamutGrid& printer,
                           const PrimaryPair& primaries);

// All four, the intents shared among `threads` workers (0 = hardware
// threads); the result does not depend on the number of threads.
std::array<GmaChoice, kProfileIntents> chooseGmaSections(const PrinterSpace& space, const ChromaLimit& limit,
                                                         const nj4::GamutGrid& printer,
                                                         const std::vector<std::uint8_t>& inkTableFile,
                                                         const PrimaryPair& primaries, int threads);

}  // namespace nj4::profilebuild
