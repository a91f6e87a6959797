// Ink curves that undo the default halftone's tone response. Error diffusion
// with the settings' default noise at one drop level does not print every
// ink amount at its nominal coverage: near paper white about one level of
// ink is lost (amount 1 prints no dot at all), which lightens every light
// tone by up to a unit of L*. The printer model and the ink table speak of
// nominal coverage, so the profile's ink curves map each amount to the one
// the halftone prints at that coverage.
#pragma once

#include "Drivers/Gamut/profile/ink_curves.h"

#include <array>

namespace nj4::profilebuild {

// Printed coverage, in ink levels (0..255), of every ink amount 0..255 when
// flat patches are diffused with the given noise amplitude at one level;
// the same figures on any number of threads (0: every hardware thread).
std::array<double, 256> diffusionToneResponse(int noise, int threads = 1);

// The ink curve (on row bytes: 0 full ink, 255 none) under which the
// response above prints every amount at its nominal coverage; white stays
// white and full ink full.
nj4::Curve linearisingInkCurve(const std::array<double, 256>& response);

// The curve for the default halftone: error diffusion, default noise.
nj4::Curve defaultHalftoneInkCurve(int threads = 1);

}  // namespace nj4::profilebuild
