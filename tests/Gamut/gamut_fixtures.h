// Small hand-built gamut grids for the boundary and mapping tests.
#pragma once

#include <cmath>

#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/color_geometry.h"

namespace nj4::test {

constexpr double kHueWidth = 2 * kPi / kGamutSteps;
constexpr double kElevationWidth = kPi / kGamutSteps;

inline double HueCentre(int h) { return (h + 0.5) * kHueWidth; }
inline double ElevationCentre(int e) { return (e + 0.5) * kElevationWidth - kPi / 2; }

// Stores a point of the grid and marks the segment filled.
inline void SetPoint(GamutGrid& g, int h, int e, const Jab& p) {
    GamutSegment& s = g.at(h, e);
    const Polar q = ToPolar(p);
    s.J = float(p.J);
    s.ac = float(p.ac);
    s.bc = float(p.bc);
    s.hue = float(q.hue);
    s.elevation = float(q.elevation);
    s.radius = float(q.radius);
    s.count = 1;
}

// A "sphere" gamut: every segment holds the point at its centre direction
// with the given radius (filled).
inline GamutGrid SphereGrid(double radius) {
    GamutGrid g;
    ResetGamut(g, radius);
    for (GamutSegment& s : g.segments) s.count = 1;
    return g;
}

inline double Chroma(const Jab& p) { return std::hypot(p.ac, p.bc); }

}  // namespace nj4::test
