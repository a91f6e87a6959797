// A made-up CMYK printer for tests: a smooth, physically shaped colour
// response (dot gain, multiplicative ink filtering) and CGATS text of a
// chart printed on it.
#pragma once

#include "forward_model.h"

#include <string>
#include <vector>

namespace nj4::test {

// Absolute XYZ (white Y = 100) of ink fractions 0..1.
profilebuild::Vec3 syntheticXyz(const profilebuild::InkFractions& inks);

// A chart: every combination of `levels` (percent) on C, M, Y with K 0, plus
// coarser CMY combinations under three levels of K. Returned as CGATS text.
std::string syntheticChart(const std::vector<double>& levels);

}  // namespace nj4::test
