// The curve that places a printer model's grid along one ink axis.
//
// Printed colour changes fastest in the first tenths of an ink (dot gain) and
// hardly at all near the solid. A grid spaced evenly in ink amount puts too few
// nodes where the colour moves and forces the fit to bend between them. The
// curve maps an ink amount to its share of the colour distance travelled along
// that ink's ramp on bare paper (the patches that print only this ink), so that
// evenly spaced grid nodes are evenly spaced in colour.
#pragma once

#include "measurements.h"

#include <vector>

namespace nj4::profilebuild {

// `samples` values at ink amounts 0, 1/(samples-1), ... 1: rising from 0 to
// 1. Without at least two ramp patches beyond the paper reaching half the ink,
// the identity.
std::vector<double> inkAxisCurve(const std::vector<Patch>& patches, int ink, int samples);

}  // namespace nj4::profilebuild
