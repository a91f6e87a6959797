// Internal helpers of the gamut boundary code: 3-vectors in (ac, bc, J)
// order and the segment angles.
#pragma once

#include <cmath>

#include "Drivers/Gamut/color_types.h"
#include "Drivers/Gamut/color_geometry.h"
#include "Drivers/Gamut/gamut_boundary.h"

namespace nj4::gamut_detail {

constexpr double kHueWidth = kTwoPi / kGamutSteps;     // 0.29919930034188507
constexpr double kElevationWidth = kPi / kGamutSteps;  // 0.14959965017094254
constexpr double kCentreJ = kGridCentreJ;

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(const Vec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Swapping a and b flips the result. LinePlane does not mind, as the sign cancels there, but
// TurningAngle takes its sign from it.
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }

// A segment's point as (ac, bc, J).
inline Vec3 PointOf(const GamutSegment& s) { return {s.ac, s.bc, s.J}; }
inline Jab JabOf(const Vec3& p) { return {p.z, p.x, p.y}; }
// Leaves hue, elevation, radius and count alone, so the polar fields no longer match the point
// after a move; use ToPolar on J, ac and bc for current angles.
inline void StorePoint(GamutSegment& s, const Vec3& p) {
    s.ac = static_cast<float>(p.x);
    s.bc = static_cast<float>(p.y);
    s.J = static_cast<float>(p.z);
}

// Sector 0 gives 0.1496, sector 10 gives pi.
inline double HueCentre(int h) { return (h + 0.5) * kHueWidth; }
// Band 10 is centred on elevation 0; bands 0 and 20 on -1.496 and 1.496.
inline double ElevationCentre(int e) { return (e + 0.5) * kElevationWidth - kPi / 2; }

}  // namespace nj4::gamut_detail
