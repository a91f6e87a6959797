// How a gamut mapping prints the display's colours, measured through the
// driver's own transform (the gamut mapping against the profile's boundary,
// then the ink table) and the printer model, against the colours asked for
// (sRGB, media-relative CIELAB).
//
// The samples: the RGB cube on a grid, the grey ramp, and three hue sweeps
// once round the circle (tints, the saturated hues, shades), as the sample
// chart draws them. The figures and the score that weighs them are what the
// profile builder optimises the gamut-mapping parameters on.
#pragma once

#include "colour_math.h"
#include "forward_model.h"
#include "gamut_surface.h"
#include "printable_test.h"
#include "printer_space.h"

#include "Drivers/Gamut/gamut_transform.h"

#include <memory>
#include <string>
#include <vector>

namespace nj4::profilebuild {

struct GmaFigures {
    double printableMean = 0, printableP95 = 0;      // CIEDE2000 over the printable samples
    double lightnessShift = 0;                       // mean L* of the print minus the source, printable samples
    double sweepHueError = 0;                        // mean hue error over the three sweeps, degrees
    double plateauDegrees = 0;                       // source hue collapsed into plateaus, all sweeps
    int jumps = 0, reversals = 0;                    // along the sweeps
    int ridges = 0;                                  // narrow lines of lightness or chroma along the sweeps
    int greyReversals = 0;                           // steps of the grey ramp that print darker than the one before
    double greyMean = 0;                             // CIEDE2000 over the printable steps of the grey ramp
    double unprintableMean = 0;                      // CIEDE2000 over the unprintable cube samples (not scored)
    double solidUse = 0;                             // display primaries: share of their printer solid's inks, 0..1
    double chromaChange = 0;                         // mean C*ab of the print minus the source, all cube samples
    double largestHueGain = 1, smallestHueGain = 1;  // the hue shifts' gains between neighbouring anchors
    double score = 0;                                // lower is better
};

// How much each figure weighs in the score. A ridge (a narrow line of
// lightness or chroma along a sweep) weighs a quarter of a hue jump: a line
// where the printer's solid stands out is a lesser fault than a hue leap,
// and taking every one away costs the mapping much of its chroma.
struct GmaWeights {
    double printableMean = 1.0, printableP95 = 0.25, lightnessShift = 1.0, sweepHueError = 0.1;
    double plateauDegrees = 0.1, jumpOrReversal = 2.0, ridge = 0.5, greyReversal = 3.0, solidUse = 4.0;
    double greyMean = 1.0;
    double chromaLoss = 0.0;  // per unit of mean chroma lost (vivid intents)
};

class GmaJudge {
public:
    // inkTableFile: the whole ink table file image (header and entries).
    GmaJudge(const PrinterSpace& space, const ChromaLimit& limit, const nj4::GamutGrid& printer,
             const std::vector<std::uint8_t>& inkTableFile);
    ~GmaJudge();

    GmaFigures judge(const nj4::GmaSettings& g, const GmaWeights& weights = {}) const;
    // The print's media-relative Lab of an RGB colour under `g`.
    Vec3 printed(const nj4::GmaSettings& g, const std::uint8_t rgb[3]) const;

private:
    struct Sample {
        std::uint8_t rgb[3];
        Vec3 lab;
        bool printable;
    };
    Vec3 printedNow(const std::uint8_t rgb[3]) const;
    void use(const nj4::GmaSettings& g) const;

    const PrinterSpace& space_;
    std::unique_ptr<nj4::ColourCore> core_;  // the driver's transform state, set per judged record
    std::vector<Sample> cube_, greys_;
    std::vector<std::vector<Sample>> sweeps_;
};

std::string describe(const GmaFigures& f);

}  // namespace nj4::profilebuild
