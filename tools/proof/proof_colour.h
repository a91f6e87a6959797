// The colours a proof compares, all CIELAB against D50 with the paper as
// white (media-relative, as ICC proofs show them): the printer model's
// colour of an ink coverage, a display sRGB pixel, and the way back to sRGB
// for the proof picture.
#pragma once

#include <array>
#include <cstdint>

#include "tools/profilebuild/colour_math.h"
#include "tools/profilebuild/forward_model.h"
#include "tools/proof/ink_coverage.h"

namespace nj4::proof {

using profilebuild::Vec3;

// Lab of the printed coverage, the paper white at L* 100, a* = b* = 0.
Vec3 printedLab(const profilebuild::ForwardModel& model, const Coverage& coverage);

using profilebuild::chroma;
using profilebuild::hueDegrees;
using profilebuild::labToSrgb;
using profilebuild::srgbToLab;

}  // namespace nj4::proof
