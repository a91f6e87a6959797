/*
 * Converts XYZ to the lightness and chroma coordinates of the appearance model and back.
 * InitViewingConditions must run first: it turns the white, luminances and flare into constants
 * that both transforms only read. The forward path adds flare, adapts towards the white,
 * compresses three responses and derives J and chroma from them. The inverse solves the same
 * equations and undoes the stages in reverse order, so a change to a stage in one function needs
 * its counterpart in the other.
 */
#include "Drivers/Gamut/ciecam97.h"
#include "Drivers/Gamut/color_geometry.h"

#include <algorithm>
#include <cmath>

namespace nj4 {
namespace {

// Chromatic adaptation matrix applied to XYZ, and its inverse.
constexpr Mat3 kM{{{0.8562, 0.3372, -0.1934}, {-0.8360, 1.8327, 0.0033}, {0.0357, -0.0469, 1.0112}}};
constexpr Mat3 kMInv{{{0.987399914919927, -0.1768250198556842, 0.1894251049357572},
                      {0.4504351090445316, 0.4649328977527109, 0.0846319932027575},
                      {-0.0139683251072516, 0.027806572501434, 0.9861617526058175}}};
// Hunt-Pointer-Estevez matrix after the inverse adaptation matrix (N = H * M^-1), and N^-1.
constexpr Mat3 kN{{{0.6962394300923847, 0.2492311682812913, 0.0545394016263241},
                   {0.3054822636273227, 0.5921282520433844, 0.1023894843292929},
                   {-0.0139683251072516, 0.027806572501434, 0.9861617526058175}}};
constexpr Mat3 kNInv{{{1.7605948990728097, -0.7400833814121892, -0.0205291236096116},
                      {-0.9170843265341294, 2.0826033118941054, -0.1655098145167107},
                      {0.0507964678367941, -0.0692054676442407, 1.0184084918427683}}};

constexpr double kResponseExponent = 0.73;
constexpr double kChromaExponent = 0.973;
constexpr double kChromaScale = 50000.0 / 13.0;
// Expand divides by 41 - v or v + 39, so these limits keep its divisor at least 1.
constexpr double kResponseMin = -38, kResponseMax = 40;
constexpr double kMinChromaDivisor = 1e-6;
// Floor of the chroma denominator t: only colours with negative flared XYZ
// can push it to zero or below, which would make the root imaginary.
constexpr double kMinChromaDenominator = 1e-3;
constexpr double kTinyDenominator = 1e-300;

struct Surround {
    double c, Nc, F;
};

Surround SurroundConstants(int code) {
    switch (code) {
    case kSurroundDark: return {0.525, 0.8, 0.9};
    case kSurroundDim: return {0.59, 0.95, 0.9};
    case kSurroundCutSheet: return {0.41, 0.8, 0.9};
    default: return {0.69, 1.0, 1.0};
    }
}

// Maps zero to 1, large positive input towards 41 and large negative input towards -39. The second
// branch mirrors the curve about 1, because pow of a negative base with this exponent is NaN.
double Compress(double FL, double v) {
    if (v >= 0) {
        const double x = std::pow(FL * v, kResponseExponent);
        return (41 * x + 2) / (x + 2);
    }
    const double x = std::pow(-FL * v, kResponseExponent);
    return (2 - 39 * x) / (x + 2);
}

// Inverse of Compress: a response of 1 is the crossover where both branches give zero. FL must not
// be zero.
double Expand(double FL, double v) {
    if (v >= 1) return (1 / FL) * std::pow((2 * v - 2) / (41 - v), 1 / kResponseExponent);
    return -(1 / FL) * std::pow((2 - 2 * v) / (v + 39), 1 / kResponseExponent);
}

double HueDegrees(double b, double a) {
    double h = std::atan2(b, a) * 180 / kPi;
    if (h < 0) h += 360;
    return h;
}

double SignedPow(double v, double e) { return v >= 0 ? std::pow(v, e) : -std::pow(-v, e); }

double NonZero(double d) { return std::abs(d) < kTinyDenominator ? std::copysign(kTinyDenominator, d) : d; }

}  // namespace

// Interpolates linearly between the two table points around h: 55.07, midway between 20.14 and 90,
// gives 0.75. The first and last entries share 0.8565, which keeps the factor continuous across
// 360 degrees.
double Eccentricity(double h) {
    struct Point {
        double h, e;
    };
    static constexpr Point kTable[] = {{0, 0.8565},   {20.14, 0.8},  {90, 0.7},
                                       {164.25, 1.0}, {237.53, 1.2}, {360, 0.8565}};
    int i = 0;
    while (i < 4 && h > kTable[i + 1].h) ++i;
    const Point& p1 = kTable[i];
    const Point& p2 = kTable[i + 1];
    return p1.e + (p2.e - p1.e) * (h - p1.h) / (p2.h - p1.h);
}

void InitViewingConditions(ViewingConditions& vc, int surround, const Vec3& white, double Yb, double LA,
                           double surroundLuminance, double flare, const Vec3& flareWhite) {
    if (surround == kSurroundAuto) {
        // An LA near zero counts as ratio 1 and selects the average surround; otherwise LA 10 with
        // a surround luminance of 100 gives 0.1, which is dim.
        const double r = std::abs(LA) < 1e-10 ? 1.0 : LA / surroundLuminance;
        surround = r < 0.01 ? kSurroundDark : r < 0.2 ? kSurroundDim : kSurroundAverage;
    }
    vc.surround = surround;
    vc.white = white;
    vc.Yb = std::max(Yb, 0.005);
    vc.LA = LA;
    vc.flare = flare;
    vc.flareWhite = flareWhite;
    const Surround sc = SurroundConstants(surround);
    vc.c = sc.c;
    vc.Nc = sc.Nc;
    vc.F = sc.F;

    // k cancels the flare colour's own luminance, so the gain is 1 / (1 + flare): 0.01 gives about
    // 0.990. When both whites share a chromaticity, the white passes through the flare step
    // unchanged.
    const double k = flare * white.y / flareWhite.y;
    vc.flareGain = white.y / (white.y + k * flareWhite.y);
    vc.flareGainInv = 1 / vc.flareGain;
    vc.flareOffset = {vc.flareGain * k * flareWhite.x, vc.flareGain * k * flareWhite.y,
                      vc.flareGain * k * flareWhite.z};

    vc.whiteRGB = MulMatrix3Vec(kM, white);
    vc.D = vc.F - vc.F / (1 + 2 * std::pow(LA, 0.25) + LA * LA / 300);
    const Vec3& w = vc.whiteRGB;
    vc.whiteAdapted = {w.x * (vc.D / w.x + 1 - vc.D), w.y * (vc.D / w.y + 1 - vc.D), w.z * (vc.D / w.z + 1 - vc.D)};
    vc.whiteHPE = MulMatrix3Vec(kN, vc.whiteAdapted);

    vc.n = vc.Yb / white.y;
    vc.chromaFactor = std::pow(1.64 - std::pow(0.29, vc.n), 1.41);
    const double k2 = 1 / (5 * LA + 1);
    const double k4 = k2 * k2 * k2 * k2;
    vc.FL = 0.2 * k4 * (5 * LA) + 0.1 * (1 - k4) * (1 - k4) * std::cbrt(5 * LA);
    vc.Nbb = vc.Ncb = 0.725 * std::pow(1 / vc.n, 0.2);
    vc.z = 1 + std::sqrt(vc.n);

    auto response = [&](double v) {
        const double x = std::pow(vc.FL * v, kResponseExponent);
        return 40 * x / (x + 2) + 1;
    };
    vc.whiteResponse = {response(vc.whiteHPE.x), response(vc.whiteHPE.y), response(vc.whiteHPE.z)};
    const Vec3& r = vc.whiteResponse;
    // Each response is 1 for zero input, so subtracting 2 + 1 + 0.05 makes black come out as 0.
    // XYZ_To_JAB divides by this value.
    vc.Aw = (2 * r.x + r.y + 0.05 * r.z - 3.05) * vc.Nbb;
}

Jab XYZ_To_JAB(const ViewingConditions& vc, const Vec3& xyz) {
    const Vec3 flared{vc.flareGain * xyz.x + vc.flareOffset.x, vc.flareGain * xyz.y + vc.flareOffset.y,
                      vc.flareGain * xyz.z + vc.flareOffset.z};
    const Vec3 rgb = MulMatrix3Vec(kM, flared);
    const Vec3& w = vc.whiteRGB;
    const Vec3 adapted{(vc.D / w.x + 1 - vc.D) * rgb.x, (vc.D / w.y + 1 - vc.D) * rgb.y,
                       (vc.D / w.z + 1 - vc.D) * rgb.z};
    const Vec3 hpe = MulMatrix3Vec(kN, adapted);
    const double ra = Compress(vc.FL, hpe.x), ga = Compress(vc.FL, hpe.y), ba = Compress(vc.FL, hpe.z);

    const double a = ra - 12 * ga / 11 + ba / 11;
    const double b = (ra + ga - 2 * ba) / 9;
    const double e = Eccentricity(HueDegrees(b, a));

    const double A = (2 * ra + ga + 0.05 * ba - 3.05) * vc.Nbb;
    const double P = SignedPow(A / vc.Aw, vc.c * vc.z);
    const double J = 100 * P;

    double t = ra + ga + 1.05 * ba;
    // Responses of at least 1 add up to at least 3.05. Saturated colours can fall below that and
    // are raised to it, a case JAB_To_XYZ has to undo separately.
    if (t < 3.05 && flared.x >= 0 && flared.y >= 0 && flared.z >= 0) t = 3.05;
    t = std::max(t, kMinChromaDenominator);
    const double chroma = std::sqrt(a * a + b * b);
    const double s = std::pow(vc.Ncb * vc.Nc * kChromaScale * e * chroma / t, kChromaExponent);
    const double C = 0.7487 * s * std::pow(std::abs(P), 0.945 * vc.n) * vc.chromaFactor;

    if (chroma <= 1e-10) return {J, 0, 0};
    return {J, a * C / chroma, b * C / chroma};
}

Vec3 JAB_To_XYZ(const ViewingConditions& vc, const Jab& jab) {
    const double ac = jab.ac, bc = jab.bc;
    const double h = HueDegrees(bc, ac);
    const double e = Eccentricity(h);
    const double p = jab.J / 100;
    const double q = SignedPow(p, 1 / (vc.c * vc.z));
    // At J 0 the power is zero, so the floor avoids dividing the chroma by zero.
    const double Dc = std::max(0.7487 * std::pow(std::abs(p), 0.945 * vc.n) * vc.chromaFactor, kMinChromaDivisor);
    const double s = std::pow(std::sqrt(ac * ac + bc * bc) / Dc, 1 / kChromaExponent);
    const double G = vc.Ncb * e * kChromaScale * vc.Nc;
    // Undoes the lightness formula, which makes T equal to 2ra + ga + 0.05ba.
    const double T = q * vc.Aw / vc.Nbb + 3.05;

    double a = ac, b = bc;
    if (std::abs(ac) >= 1e-10 || std::abs(bc) >= 1e-10) {
        // Writing the chroma denominator as T - (11a + 108b) / 23 leaves a linear equation in the
        // larger coordinate. Dividing by that coordinate keeps the ratio within -1..1, and k
        // restores the sign that the square root loses.
        if (std::abs(ac) > std::abs(bc)) {
            const double k = (h <= 90 || h > 270) ? 1.0 : -1.0;
            const double tau = bc / ac;
            a = s * T / NonZero(std::sqrt(tau * tau + 1) * k * G + (108.0 / 23 * tau + 11.0 / 23) * s);
            b = tau * a;
        } else {
            const double k = (h <= 180 || h > 360) ? 1.0 : -1.0;
            const double kappa = ac / bc;
            b = s * T / NonZero(std::sqrt(kappa * kappa + 1) * k * G + (11.0 / 23 * kappa + 108.0 / 23) * s);
            a = kappa * b;
        }
    }
    // H is the s that a chroma denominator of 3.05 would give. A larger s means the solved
    // denominator is below 3.05, where the forward transform normally applies its floor, so a and
    // b are scaled up to match: s = 2H doubles both.
    const double H = std::sqrt(a * a + b * b) * G / 3.05;
    if (H > 0 && s > H) {
        a = a * s / H;
        b = b * s / H;
    }

    // Solves the definitions of T, a and b for the three responses. With a = b = 0 and T = 3.05
    // each response is 1, which Expand turns into 0.
    const double Tp = (20.0 / 61) * T;
    auto clampResponse = [](double v) {
        return std::isnan(v) ? kResponseMin : std::clamp(v, kResponseMin, kResponseMax);
    };
    const double ra = clampResponse(Tp + (451.0 / 1403) * a + (288.0 / 1403) * b);
    const double ga = clampResponse(Tp - (891.0 / 1403) * a - (261.0 / 1403) * b);
    const double ba = clampResponse(Tp - (220.0 / 1403) * a - (6300.0 / 1403) * b);

    const Vec3 hpe{Expand(vc.FL, ra), Expand(vc.FL, ga), Expand(vc.FL, ba)};
    const Vec3 adapted = MulMatrix3Vec(kNInv, hpe);
    const Vec3& w = vc.whiteRGB;
    const Vec3 rgb{adapted.x / (vc.D / w.x + 1 - vc.D), adapted.y / (vc.D / w.y + 1 - vc.D),
                   adapted.z / (vc.D / w.z + 1 - vc.D)};
    const Vec3 xyz = MulMatrix3Vec(kMInv, rgb);
    // The flare offset already includes the gain, so it is subtracted before the gain is divided
    // out.
    return {(xyz.x - vc.flareOffset.x) * vc.flareGainInv, (xyz.y - vc.flareOffset.y) * vc.flareGainInv,
            (xyz.z - vc.flareOffset.z) * vc.flareGainInv};
}

}  // namespace nj4
