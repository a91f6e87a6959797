// The gamut-mapping transform: lightness/chroma adjustments driven by the
// working GmaSettings, compression of a colour from the adjusted source
// gamut into the printer gamut, and the whole colour -> inks chain.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/gma_settings.h"
#include "Drivers/Gamut/ink_table.h"

namespace nj4 {

// Parameter k of the anchors interpolated linearly in hue (radians; wraps
// between Magenta and Maroon).
double HueParameter(const GmaSettings& g, int k, double hue);
// Focal lightness of a colour: J clamped to [max(1, T - S), min(99, T + S)].
double FocalLightness(const GmaSettings& g, double J, double hue);
// Contrast curve on [0, 1] with the record's contrast.
double ContrastCurve(const GmaSettings& g, double x);
// Moves the elevation of (C, J) by the anchor polar blend parameter.
void PolarBlend(const GmaSettings& g, double& J, double& C, double hue);
// Gamma, polar blend, saturation, contrast/brightness, lightness skew and
// chroma range; nothing while gma.lcMap is off. Reads the source and printer
// black J.
void AdjustLightnessChroma(const GmaState& gma, const GamutState& gamut, double& J, double& C, double hue);
// Method 0 compression towards the focal point (KneeClip for method 1).
void CompressToGamut(const GmaState& gma, const GamutState& gamut, Jab& p);
void KneeClip(const GmaState& gma, const GamutState& gamut, Jab& p);
// AdjustLightnessChroma then CompressToGamut.
void ApplyGma(const GmaState& gma, const GamutState& gamut, Jab& p);
// Rebuilds gamut.adjusted (and its black J) from gamut.source; run after
// every change of the working GmaSettings.
void AdjustSourceGamut(const GmaState& gma, GamutState& gamut);

// The colour core of one driver: colour state, grids, GMA state, ink table.
// Constructing one gives the load-time state, with the source gamut built
// (BuildSourceGamut); the adjusted source gamut follows with the first
// AdjustSourceGamut (job preparation, editors).
struct ColourCore {
    ColourCore();
    ColorState colour;
    GamutState gamut;
    GmaState gma;
    InkTable inks;
};

// RGB (0..255, rounded to integers) or Lab -> JAB -> ApplyGma unless
// disabled -> CXYZ -> ink amounts (0 = none). Six zeros without an ink table.
Inks ColorToInks(const ColourCore& core, double c1, double c2, double c3, bool lab);

// Loads the colour side of a profile: remembers its name, loads the printer
// gamut (GBD), WhitePoint -> printWhite (Y normalised to 1), BlackPoint ->
// blackOffset and "GMA_0" into the working record. A damaged GBD section
// throws GamutError after the printer grid was reset.
void LoadProfileGma(ColourCore& core, const std::filesystem::path& profile);
// Loads into `g`, from the remembered profile, the first section GMA_0 ..
// GMA_20 whose RI# equals `intent`, else GMA_0; then AdjustSourceGamut from
// the working record. (The preview palette is remapped by its owner.)
void LoadGmaForIntent(ColourCore& core, GmaSettings& g, int intent);

// The text the host gets from Get_GMA_Desc.
inline constexpr const char* kGmaDescText = "Not implimented yet";

}  // namespace nj4
