// CIE colour arithmetic the profile builder needs: XYZ and L*a*b* against a
// given white, and the colour differences CIE76 and CIEDE2000.
#pragma once

#include <array>
#include <cstdint>

namespace nj4::profilebuild {

using Vec3 = std::array<double, 3>;

// The D50 white of CIELAB as measurement files use it (Y = 100).
constexpr Vec3 kD50White{96.42, 100.0, 82.49};

Vec3 xyzToLab(const Vec3& xyz, const Vec3& white);
Vec3 labToXyz(const Vec3& lab, const Vec3& white);

// sRGB (8 bits per channel, D65) as L*a*b* against D50 (Bradford
// adaptation) and back (clipped to the sRGB cube).
Vec3 srgbToLab(const std::uint8_t rgb[3]);
std::array<std::uint8_t, 3> labToSrgb(const Vec3& lab);

double hueDegrees(const Vec3& lab);  // 0..360
double chroma(const Vec3& lab);

double deltaE76(const Vec3& lab1, const Vec3& lab2);
double deltaE2000(const Vec3& lab1, const Vec3& lab2);

}  // namespace nj4::profilebuild
