// CIE colour arithmetic the profile builder needs: XYZ and L*a*b* against a
// given white, and the colour differences CIE76 and CIEDE2000.
#pragma once

#include <array>

namespace nj4::profilebuild {

using Vec3 = std::array<double, 3>;

// The D50 white of CIELAB as measurement files use it (Y = 100).
constexpr Vec3 kD50White{96.42, 100.0, 82.49};

Vec3 xyzToLab(const Vec3& xyz, const Vec3& white);
Vec3 labToXyz(const Vec3& lab, const Vec3& white);

double deltaE76(const Vec3& lab1, const Vec3& lab2);
double deltaE2000(const Vec3& lab1, const Vec3& lab2);

}  // namespace nj4::profilebuild
