// Constants of the colour geometry, defined once for the colour engine, the
// profile builder and the commands:
//   kPi, kTwoPi, kRadiansPerDegree  angles (hues are kept in radians)
//   kGridCentreJ                    the gamut grid's centre (J 50, ac 0, bc 0),
//                                   from which every segment is measured
//   kTopJ                           the white's lightness: the top of every
//                                   gamut and of the lightness mapping
#pragma once

#include <numbers>

namespace nj4 {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kRadiansPerDegree = kPi / 180;

inline constexpr double kGridCentreJ = 50;
inline constexpr double kTopJ = 100;

}  // namespace nj4
