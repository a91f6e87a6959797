/*
 * Converts colours between sRGB, XYZ and L*a*b* and measures how far apart two L*a*b* colours are.
 * The sRGB routes go through linear light, a matrix to or from D65 XYZ, and an adaptation between
 * D65 and D50, then share the general XYZ and L*a*b* conversions. Those work on any scale as long
 * as colour and white agree, so the sRGB routes scale by 100 to match kD50White. The functions
 * hold no state and may be called in any order.
 */
#include "colour_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nj4::profilebuild {

namespace {
// The threshold and slope meet exactly: kKappa * kEpsilon is 8, so both branches of labF give
// 24/116, about 0.207, at the join, which is L* = 8.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

double labF(double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; }
// Testing the cube picks the branch the forward function used. An f of 16/116 has a cube below the
// threshold and returns 0, as black should.
double labFInverse(double f) {
    double t = f * f * f;
    return t > kEpsilon ? t : (116.0 * f - 16.0) / kKappa;
}
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
}  // namespace

Vec3 xyzToLab(const Vec3& xyz, const Vec3& white) {
    double fx = labF(xyz[0] / white[0]);
    double fy = labF(xyz[1] / white[1]);
    double fz = labF(xyz[2] / white[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Vec3 labToXyz(const Vec3& lab, const Vec3& white) {
    double fy = (lab[0] + 16.0) / 116.0;
    return {white[0] * labFInverse(fy + lab[1] / 500.0), white[1] * labFInverse(fy),
            white[2] * labFInverse(fy - lab[2] / 200.0)};
}

double deltaE76(const Vec3& a, const Vec3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// CIEDE2000 with kL = kC = kH = 1 (Sharma, Wu and Dalal's formulation).
double deltaE2000(const Vec3& lab1, const Vec3& lab2) {
    const double L1 = lab1[0], a1 = lab1[1], b1 = lab1[2];
    const double L2 = lab2[0], a2 = lab2[1], b2 = lab2[2];
    const double C1 = std::hypot(a1, b1), C2 = std::hypot(a2, b2);
    const double Cbar7 = std::pow((C1 + C2) / 2.0, 7.0);
    // Stretches a* near the neutral axis: G is 0.5 at zero chroma, so a* grows by half, and it
    // falls towards 0 for strong colours. The constant 25^7 also keeps the division defined for
    // two greys.
    const double G = 0.5 * (1.0 - std::sqrt(Cbar7 / (Cbar7 + std::pow(25.0, 7.0))));
    const double a1p = (1.0 + G) * a1, a2p = (1.0 + G) * a2;
    const double C1p = std::hypot(a1p, b1), C2p = std::hypot(a2p, b2);
    auto hueOf = [](double b, double a) {
        if (a == 0.0 && b == 0.0) return 0.0;
        double h = degrees(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1p = hueOf(b1, a1p), h2p = hueOf(b2, a2p);

    const double dLp = L2 - L1, dCp = C2p - C1p;
    double dhp = 0.0;
    // A grey has no hue, so the hue difference stays 0 if either colour is one. Otherwise the
    // shorter way round is taken: from 350 to 10 degrees is -340, which becomes 20.
    if (C1p * C2p != 0.0) {
        dhp = h2p - h1p;
        if (dhp > 180.0)
            dhp -= 360.0;
        else if (dhp < -180.0)
            dhp += 360.0;
    }
    const double dHp = 2.0 * std::sqrt(C1p * C2p) * std::sin(radians(dhp / 2.0));

    const double Lbarp = (L1 + L2) / 2.0, Cbarp = (C1p + C2p) / 2.0;
    // The mean hue must also lie on the shorter arc: 350 and 20 give (370 - 360) / 2 = 5, not 185.
    // With a grey, whose hue counts as 0, the sum is already the other colour's hue.
    double hbarp = h1p + h2p;
    if (C1p * C2p != 0.0) {
        if (std::fabs(h1p - h2p) <= 180.0)
            hbarp /= 2.0;
        else
            hbarp = (h1p + h2p < 360.0) ? (hbarp + 360.0) / 2.0 : (hbarp - 360.0) / 2.0;
    }
    const double T = 1.0 - 0.17 * std::cos(radians(hbarp - 30.0)) + 0.24 * std::cos(radians(2.0 * hbarp)) +
                     0.32 * std::cos(radians(3.0 * hbarp + 6.0)) - 0.20 * std::cos(radians(4.0 * hbarp - 63.0));
    // Peaks at hue 275, in the blues, and fades quickly on either side; it drives the term that
    // couples chroma and hue differences.
    const double dTheta = 30.0 * std::exp(-((hbarp - 275.0) / 25.0) * ((hbarp - 275.0) / 25.0));
    const double Cbarp7 = std::pow(Cbarp, 7.0);
    const double RC = 2.0 * std::sqrt(Cbarp7 / (Cbarp7 + std::pow(25.0, 7.0)));
    const double L50 = (Lbarp - 50.0) * (Lbarp - 50.0);
    // Lightness counts most around L* = 50, where SL is 1; at a mean of 100 it is about 1.75, so
    // the same difference weighs less.
    const double SL = 1.0 + 0.015 * L50 / std::sqrt(20.0 + L50);
    const double SC = 1.0 + 0.045 * Cbarp;
    const double SH = 1.0 + 0.015 * Cbarp * T;
    const double RT = -std::sin(radians(2.0 * dTheta)) * RC;
    const double tl = dLp / SL, tc = dCp / SC, th = dHp / SH;
    return std::sqrt(tl * tl + tc * tc + th * th + RT * tc * th);
}

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Linear sRGB to XYZ (D65), and Bradford adaptation D65 -> D50.
constexpr Matrix kSrgbToXyz{
    {{0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750}, {0.0193339, 0.1191920, 0.9503041}}};
constexpr Matrix kXyzToSrgb{
    {{3.2404542, -1.5371385, -0.4985314}, {-0.9692660, 1.8760108, 0.0415560}, {0.0556434, -0.2040259, 1.0572252}}};
constexpr Matrix kD65ToD50{
    {{1.0478112, 0.0228866, -0.0501270}, {0.0295424, 0.9904844, -0.0170491}, {-0.0092345, 0.0150436, 0.7521316}}};
constexpr Matrix kD50ToD65{
    {{0.9555766, -0.0230393, 0.0631636}, {-0.0282895, 1.0099416, 0.0210077}, {0.0122982, -0.0204830, 1.3299098}}};

// The vector is a column, so in nested calls the inner matrix acts first.
Vec3 times(const Matrix& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The two thresholds correspond: 0.04045 / 12.92 is about 0.0031308, so each function switches
// branch at the same colour.
double decodeGamma(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double encodeGamma(double v) { return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; }

}  // namespace

Vec3 srgbToLab(const std::uint8_t rgb[3]) {
    const Vec3 linear{decodeGamma(rgb[0] / 255.0), decodeGamma(rgb[1] / 255.0), decodeGamma(rgb[2] / 255.0)};
    Vec3 xyz = times(kD65ToD50, times(kSrgbToXyz, linear));
    for (double& v : xyz) v *= 100.0;
    return xyzToLab(xyz, kD50White);
}

std::array<std::uint8_t, 3> labToSrgb(const Vec3& lab) {
    Vec3 xyz = labToXyz(lab, kD50White);
    for (double& v : xyz) v /= 100.0;
    const Vec3 linear = times(kXyzToSrgb, times(kD50ToD65, xyz));
    std::array<std::uint8_t, 3> out{};
    // Clamping each linear channel keeps the rounded result within 0..255, so the narrowing cast
    // cannot wrap. It can shift the hue of colours outside sRGB.
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<std::uint8_t>(std::lround(255.0 * encodeGamma(std::clamp(linear[i], 0.0, 1.0))));
    return out;
}

double hueDegrees(const Vec3& lab) {
    // atan2 gives -180..180, so a colour on the negative b* axis would be -90 and becomes 270. A
    // grey gives 0.
    const double h = std::atan2(lab[2], lab[1]) * 180.0 / std::numbers::pi;
    return h < 0 ? h + 360.0 : h;
}

double chroma(const Vec3& lab) { return std::hypot(lab[1], lab[2]); }

}  // namespace nj4::profilebuild
