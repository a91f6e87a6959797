// The colour appearance model: a revised CIECAM97s with flare. One
// ViewingConditions record carries every per-white constant, so a forward or
// inverse transform costs only matrix products, a few powers and one
// arc-tangent.
#pragma once

#include "Drivers/Gamut/color_types.h"

namespace nj4 {

// Surround codes of InitViewingConditions.
constexpr int kSurroundAuto = 0;  // chosen from LA / surround luminance
constexpr int kSurroundDark = 1;
constexpr int kSurroundDim = 2;
constexpr int kSurroundAverage = 3;  // also used for any unknown code
constexpr int kSurroundCutSheet = 4;

struct ViewingConditions {
    int surround = kSurroundAverage;
    Vec3 white;        // adopted white Xw, Yw, Zw
    double Yb = 0.2;   // background luminance factor, never below 0.005
    double LA = 0;     // adapting luminance, cd/m^2
    double flare = 0;  // veiling flare, fraction of the white's luminance
    Vec3 flareWhite;   // colour of the flare light
    double c = 0, Nc = 0, F = 0;
    double flareGain = 1, flareGainInv = 1;  // Dflare and 1/Dflare
    Vec3 flareOffset;                        // Dflare * k * flareWhite
    Vec3 whiteRGB;                           // M * white
    double D = 0;                            // degree of adaptation
    Vec3 whiteAdapted;
    Vec3 whiteHPE;
    double n = 0, chromaFactor = 0, FL = 0, Nbb = 0, Ncb = 0, z = 0;
    Vec3 whiteResponse;
    double Aw = 0;
};

// Fills every field. `surroundLuminance` is only read for kSurroundAuto.
void InitViewingConditions(ViewingConditions& vc, int surround, const Vec3& white, double Yb, double LA,
                           double surroundLuminance, double flare, const Vec3& flareWhite);

// Forward (XYZ -> J, ac, bc) and inverse transforms. Total for finite input:
// the inverse clamps its post-adaptation responses to [-38, 40] and keeps its
// chroma divisor at least 1e-6.
Jab XYZ_To_JAB(const ViewingConditions& vc, const Vec3& xyz);
Vec3 JAB_To_XYZ(const ViewingConditions& vc, const Jab& jab);

// Eccentricity factor e(h), hue in degrees [0, 360).
double Eccentricity(double hueDegrees);

}  // namespace nj4
