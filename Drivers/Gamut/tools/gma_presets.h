// The gamut-mapping editor's procedures on a GMA record, as plain code:
// the anchor commands that read the printer gamut ("LT", "LS", "?", "H")
// and the four preset sections ("Ac", "St", "Ph", "Df"). Each works on the
// record it is given; writing the section into a profile is the caller's.
#pragma once

#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/gma_settings.h"

#include <string>

namespace nj4 {

// The printer gamut's chroma maximum at a hue over bands first..last, and
// the lightness where it lies (J 50 when no band has chroma above 0).
struct GamutCusp {
    double chroma = 0, J = 50;
};
GamutCusp PrinterCusp(const GamutGrid& printer, double hue, int firstBand = 0, int lastBand = kGamutSteps - 1);

// "LT": every anchor's lightness target at the cusp lightness of its hue.
void SetTargetsToCusp(GmaSettings& g, const GamutGrid& printer);

inline constexpr double kDefaultCuspChromaShare = 0.66;
// "LS": every anchor's spread (the K Clip cusp chroma) at `share` of the
// printer's largest chroma at its hue.
void SetSpreadFromCuspChroma(GmaSettings& g, const GamutGrid& printer, double share = kDefaultCuspChromaShare);

inline constexpr double kDefaultCuspLightnessShare = 0.80;
inline constexpr double kDefaultAboveBlack = 8.0;
// "?": every anchor's focal band from `aboveBlack` above the printer black
// to `cuspShare` of the way from the black to the cusp lightness (target at
// its middle, spread its half width).
void SetFocalRange(GmaSettings& g, const GamutGrid& printer, double cuspShare = kDefaultCuspLightnessShare,
                   double aboveBlack = kDefaultAboveBlack);

// "H": the hue shifts of Red, Yellow, Green, Cyan, Blue and Magenta that turn
// each onto the hue of the printer's largest chroma (bands 1-19) between its
// two neighbouring anchors.
void SetHueShiftsToPrinterPeaks(GmaSettings& g, const GamutGrid& printer);

// A preset: the record and the profile section it is written to.
struct GmaPreset {
    GmaSettings settings;
    std::string section;  // "GMA_" and the intent
};
enum class GmaPresetKind { Accurate, Saturation, Photo, Default };

// "Ac", "St", "Ph" start from the defaults; "Df" renames `current` only
// (description, intent, section; values and method unchanged).
GmaPreset MakeGmaPreset(GmaPresetKind kind, const GmaSettings& current, const GamutGrid& printer);

}  // namespace nj4
