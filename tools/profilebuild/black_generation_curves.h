// The profile's black-generation curves. The driver moves black into cyan,
// magenta and yellow by mapping each ink amount to a darkness (X_TO_L),
// combining darknesses as filters do (d = d_colour·(1 − d_black/255) +
// d_black) and mapping back (L_TO_X). The darkness of an ink amount here is
// 255·(1 − Y/Y_paper): for black its own luminance, for C, M and Y the
// amounts of the neutral grey of that luminance (the grey balance), so that a
// black moved into C, M, Y becomes the grey of the same lightness.
#pragma once

#include "forward_model.h"

#include <array>
#include <cstdint>

namespace nj4::profilebuild {

using Curve = std::array<std::uint8_t, 256>;

// In the key order of the profile: KR_TO_L, L_TO_KR, CR_TO_L, L_TO_CR,
// MR_TO_L, L_TO_MR, YR_TO_L, L_TO_YR.
std::array<Curve, 8> blackGenerationCurves(const ForwardModel& model);

extern const std::array<const char*, 8> kBlackGenerationKeys;

}  // namespace nj4::profilebuild
