// Hue shifts of the gamut mapping's anchors that turn the display's six
// primaries onto the printer's own.
//
// The compression keeps a colour's hue (plus its anchor hue shift). A
// printer gamut is pointed at its primaries: its chroma peaks at the hue of
// full yellow, full cyan and so on, and falls off steeply on both sides.
// Where a display primary lies at another hue than the printer's (display
// yellow is greener, display cyan far greener than printed cyan), a smooth
// display sweep crosses the printer's peak somewhere in the middle and the
// print shows a ridge there: a light, sharp band that the picture does not
// have. With the shifts below, each display primary lands on the printer
// primary, the peaks coincide with the display's own corners and sweeps
// between primaries stay smooth.
#pragma once

#include "printer_space.h"

#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/gma_settings.h"

#include <array>
#include <utility>

namespace nj4::profilebuild {

constexpr int kPrimaries = 6;                           // red, yellow, green, cyan, blue, magenta
using PrimaryHues = std::array<double, kPrimaries>;     // radians
using HueShifts = std::array<double, kGmaAnchorCount>;  // anchor parameter values

// JAB hues of RGB red, yellow, green, cyan, blue and magenta on the default display.
PrimaryHues displayPrimaryHues(const ColorState& colour);
// JAB hues of the printer's M+Y, Y, C+Y, C, C+M and M at full ink.
PrimaryHues printerPrimaryHues(const PrinterSpace& space);

// Anchor hue shifts of `g` (its anchor hues; the other parameters do not
// matter) under which display hue i turns to printer hue i, i = 0..5. The
// shifts are piecewise linear in hue between the anchors, so the shifted hue
// rises smoothly with the hue. All zeros (hues kept) when a primary would
// have to turn by 50 degrees or more, or the shifted hues would not keep
// their order around the circle.
HueShifts alignedHueShifts(const GmaSettings& g, const PrimaryHues& display, const PrimaryHues& printer);

// The turn each primary needs, interpolated linearly in hue between the
// primaries and read at each anchor: the shifted hue's gains between
// neighbouring anchors stay those between the primaries, so sweeps stay
// smooth, while the primaries themselves may miss their turn by a little.
// All zeros under the same conditions as alignedHueShifts.
HueShifts interpolatedHueShifts(const GmaSettings& g, const PrimaryHues& display, const PrimaryHues& printer);

// Smallest and largest gain of the shifted hue between neighbouring anchors
// (1 everywhere without shifts).
std::pair<double, double> hueShiftGains(const GmaSettings& g);

}  // namespace nj4::profilebuild
