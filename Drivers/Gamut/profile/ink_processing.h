// Black generation, total ink limit and ink curves: the steps that follow the
// colour-to-ink lookup for every separated colour.
//
// Ink amounts run 0 = no ink .. 255 = full ink; ApplyInkCurves works on row
// bytes (0 = full ink .. 255 = none), after the caller's inversion.
#pragma once

#include <array>
#include <cstdint>

#include "Drivers/Gamut/profile/ink_curves.h"
#include "Drivers/Gamut/profile/ucr_settings.h"

namespace nj4 {

// The black-generation curve of the working block at x (0..1).
double GcrAmount(const UcrSettings& ucr, double x);

// Moves a black amount K into the colour inks through the black-generation
// curves; unchanged when the curves are not loaded.
void MixBlack(const ProfileCurves& curves, int& C, int& M, int& Y, int& K);

// Splits K into the part turned into colour inks (through MixBlack) and the
// rest, scaled up so that the remaining black keeps its darkness.
void GenerateBlack(const ProfileCurves& curves, const UcrSettings& ucr, int& C, int& M, int& Y, int& K);

// Scales the colour inks down so that they and K stay within MaxInk; K is
// never reduced.
void LimitTotalInk(const UcrSettings& ucr, int& C, int& M, int& Y, int& K, int& ch4, int& ch5);

// Each row byte through its own ink curve (identity when no curves are loaded).
void ApplyInkCurves(const ProfileCurves& curves, int& C, int& M, int& Y, int& K, int& ch4, int& ch5, int& ch6,
                    int& ch7);

// The same processing as a snapshot of the curves and the working block, with
// the black split precomputed per black amount, so that per-pixel and per-grid
// work is integer-only. Results equal the functions above.
class InkConverter {
public:
    InkConverter();  // identity curves not loaded, default block
    InkConverter(const ProfileCurves& curves, const UcrSettings& ucr);

    void generateBlack(int& C, int& M, int& Y, int& K) const;
    void limitTotalInk(int& C, int& M, int& Y, int& K, int& ch4, int& ch5) const {
        LimitTotalInk(ucr_, C, M, Y, K, ch4, ch5);
    }
    void applyInkCurves(int& C, int& M, int& Y, int& K, int& ch4, int& ch5, int& ch6, int& ch7) const {
        ApplyInkCurves(curves_, C, M, Y, K, ch4, ch5, ch6, ch7);
    }
    const ProfileCurves& curves() const { return curves_; }
    const UcrSettings& ucr() const { return ucr_; }

private:
    ProfileCurves curves_;
    UcrSettings ucr_;
    std::array<std::int16_t, 256> kb_{};    // black amount moved into colour inks, per K
    std::array<std::int16_t, 256> rest_{};  // remaining black after scaling, per K
};

}  // namespace nj4
