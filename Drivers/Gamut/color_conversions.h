// Display RGB, CIE XYZ, CIELAB, JAB and CXYZ conversions over one explicit
// ColorState (the module state of the colour conversions). No conversion
// fails: out-of-range values are clamped, and finite input never gives NaN
// or infinity.
#pragma once

#include <cstdint>

#include "Drivers/Gamut/ciecam97.h"
#include "Drivers/Gamut/color_types.h"

namespace nj4 {

// An additive RGB display with a pure power-law response.
struct DisplayModel {
    Mat3 matrix;         // linear RGB -> XYZ; columns are the primaries' XYZ
    Mat3 inverse;        // XYZ -> linear RGB
    Vec3 gamma;          // per-channel exponent
    Vec3 rgbWhite;       // XYZ of RGB (255, 255, 255)
    Vec3 camWhite;       // XYZ of J 100, ac = bc = 0 under the display's conditions
    Vec3 printCamWhite;  // the same under the print conditions (default model only)
    Vec3 labWhite;       // CIELAB reference white
    Vec3 viewWhite;      // adopted white of the display's conditions
    Vec3 flareWhite;
    double LA = 0;
    double flare = 0;
};

// Module state of the colour conversions. The constructor gives the
// load-time state (default display, monitor and print conditions, print
// white (0.968, 1, 0.8867), black offset 0, calibrated conditions with a
// D50 white, flag clear).
//
// Other code reads and writes these directly:
//  - display.labWhite: the CIELAB reference white of XYZ_To_LAB/LAB_To_XYZ
//    (save, set, convert and restore it to use another white);
//  - printWhite: replaced by a profile's WhitePoint; the print and monitor
//    conditions only follow it after ResetViewingConditions;
//  - blackOffset: a profile's BlackPoint (x and y are used);
//  - outOfGamut: set by XYZ_To_RGB / JAB_To_CalibratedRGB; clear it before a
//    batch and read it afterwards.
struct ColorState {
    ColorState();

    DisplayModel display;       // the default display model
    ViewingConditions monitor;  // its viewing conditions
    ViewingConditions print;    // print viewing conditions
    Vec3 printWhite;
    Vec3 blackOffset;
    DisplayModel calibrated;  // the calibrated display model
    ViewingConditions calibratedConditions;
    bool outOfGamut = false;

    // (R/255)^gamma for each channel and every byte value of the default
    // display; rebuilt with the display's gamma by ResetViewingConditions.
    double linear[3][256] = {};
};

// Default display model (R, G, B 0..255).
Vec3 RGB_To_XYZ(const ColorState& s, int R, int G, int B);
Rgb XYZ_To_RGB(ColorState& s, const Vec3& xyz);  // may set outOfGamut
// CIELAB against display.labWhite.
Lab XYZ_To_LAB(const ColorState& s, const Vec3& xyz);
Vec3 LAB_To_XYZ(const ColorState& s, const Lab& lab);
// Display RGB <-> JAB under the monitor conditions, whites aligned so that
// RGB (255, 255, 255) is J 100, ac = bc = 0.
Jab RGB_To_JAB(const ColorState& s, int R, int G, int B);
Rgb JAB_To_RGB(ColorState& s, const Jab& jab);  // J below 0.01 taken as 0.01
Lab RGB_To_LAB(const ColorState& s, int R, int G, int B);
Rgb LAB_To_RGB(ColorState& s, const Lab& lab);
// CIELAB <-> JAB under the print conditions, labWhite aligned to the print
// conditions' white.
Jab LAB_To_JAB(const ColorState& s, const Lab& lab);
Lab JAB_To_LAB(const ColorState& s, const Jab& jab);
// XYZ relative to labWhite -> JAB under the print conditions with the same
// alignment as LAB_To_JAB (the forward of CXYZ_To_XYZ without the cube).
Jab XYZ_To_PrintJAB(const ColorState& s, const Vec3& xyz);
// Cube coordinates: JAB_To_CXYZ clamps each to [-1, 1]; CXYZ_To_JAB does not.
Cxyz JAB_To_CXYZ(const Jab& jab);
Jab CXYZ_To_JAB(const Cxyz& c);
// u += Bx*0.5*(1-w), v += By*0.5*(1-w): full offset at w = -1, none at w = 1.
Cxyz ApplyBlackOffset(const ColorState& s, const Cxyz& c);
// Print conditions, result relative to labWhite.
Vec3 CXYZ_To_XYZ(const ColorState& s, const Cxyz& c);
Vec3 CXYZ_To_PrintXYZ(const ColorState& s, const Cxyz& c);
// Printed colour on the calibrated monitor (black offset applied, no white
// alignment); may set outOfGamut.
Rgb JAB_To_CalibratedRGB(ColorState& s, const Jab& jab);

// Rebuilds the calibrated display model and its viewing conditions. The view
// and flare whites need a positive Y (as every white of the model does).
void SetCalibratedMonitor(ColorState& s, const Vec3& red, const Vec3& green, const Vec3& blue, const Vec3& gamma,
                          const Vec3& viewWhite, const Vec3& flareWhite, double LA, double flare);
// Rebuilds the monitor and print conditions from the state; the print white
// is first normalised to Y = 1. The only way the conditions follow a changed
// print white.
void ResetViewingConditions(ColorState& s);

// Bytes 0, 1, 2 of a 24-bit system colour value (red in the low byte).
Rgb ColorToRGB(std::uint32_t colour);

}  // namespace nj4
