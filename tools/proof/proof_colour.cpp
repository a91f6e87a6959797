#include "tools/proof/proof_colour.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nj4::proof {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Linear sRGB to XYZ (D65), and Bradford adaptation D65 -> D50.
constexpr Matrix kSrgbToXyz{{{0.4124564, 0.3575761, 0.1804375},
                             {0.2126729, 0.7151522, 0.0721750},
                             {0.0193339, 0.1191920, 0.9503041}}};
constexpr Matrix kXyzToSrgb{{{3.2404542, -1.5371385, -0.4985314},
                             {-0.9692660, 1.8760108, 0.0415560},
                             {0.0556434, -0.2040259, 1.0572252}}};
constexpr Matrix kD65ToD50{{{1.0478112, 0.0228866, -0.0501270},
                            {0.0295424, 0.9904844, -0.0170491},
                            {-0.0092345, 0.0150436, 0.7521316}}};
constexpr Matrix kD50ToD65{{{0.9555766, -0.0230393, 0.0631636},
                            {-0.0282895, 1.0099416, 0.0210077},
                            {0.0122982, -0.0204830, 1.3299098}}};

Vec3 times(const Matrix& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

double decodeGamma(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double encodeGamma(double v) { return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; }

}  // namespace

Vec3 printedLab(const profilebuild::ForwardModel& model, const Coverage& c) {
    return profilebuild::xyzToLab(model.xyz({c[0], c[1], c[2], c[3]}), model.paperXyz());
}

Vec3 srgbToLab(const std::uint8_t rgb[3]) {
    const Vec3 linear{decodeGamma(rgb[0] / 255.0), decodeGamma(rgb[1] / 255.0), decodeGamma(rgb[2] / 255.0)};
    Vec3 xyz = times(kD65ToD50, times(kSrgbToXyz, linear));
    for (double& v : xyz) v *= 100.0;
    return profilebuild::xyzToLab(xyz, profilebuild::kD50White);
}

std::array<std::uint8_t, 3> labToSrgb(const Vec3& lab) {
    Vec3 xyz = profilebuild::labToXyz(lab, profilebuild::kD50White);
    for (double& v : xyz) v /= 100.0;
    const Vec3 linear = times(kXyzToSrgb, times(kD50ToD65, xyz));
    std::array<std::uint8_t, 3> out{};
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<std::uint8_t>(std::lround(255.0 * encodeGamma(std::clamp(linear[i], 0.0, 1.0))));
    return out;
}

double hueDegrees(const Vec3& lab) {
    const double h = std::atan2(lab[2], lab[1]) * 180.0 / std::numbers::pi;
    return h < 0 ? h + 360.0 : h;
}

double chroma(const Vec3& lab) { return std::hypot(lab[1], lab[2]); }

}  // namespace nj4::proof
