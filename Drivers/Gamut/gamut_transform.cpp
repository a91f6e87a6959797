#include "Drivers/Gamut/gamut_transform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ini.h"

namespace nj4 {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kCentreJ = 50;
constexpr double kTopJ = 100;
constexpr double kHueShiftRange = 50 * kPi / 180;  // a hue shift parameter of 1 turns 50 degrees
constexpr double kPolarBlendChroma = 500000;       // C^3 where the polar blend has half its effect
constexpr double kMinDistance = 1;
constexpr int kIntentSections = 21;
constexpr const char* kDefaultSection = "GMA_0";

struct Ray {
    double J, C, beta, d;  // colour, angle and distance from the focal point
};

Ray RayFrom(double focalJ, const Jab& p)
{
    const double C = std::sqrt(p.ac * p.ac + p.bc * p.bc);
    const double dJ = p.J - focalJ;
    return {p.J, C, std::atan2(dJ, C), std::sqrt(dJ * dJ + C * C)};
}

// The colour at distance d along the ray's angle from the focal point, at hue `hue`.
Jab Rebuild(double focalJ, double beta, double d, double hue)
{
    const double C = std::cos(beta) * d;
    return {focalJ + std::sin(beta) * d, std::cos(hue) * C, std::sin(hue) * C};
}

// The knee: distances up to clipping*q of the source range keep their
// place; the rest of [0, 1] is compressed linearly into [clipping, 1] of the
// target range. Returns the target fraction of x (x in source fractions).
double Knee(double x, double q, double clipping)
{
    const double kappa = q * clipping;
    return clipping + (x - kappa) * (1 - clipping) / (1 - kappa);
}

}  // namespace

double HueParameter(const GmaSettings& g, int k, double hue)
{
    if (k < 0 || k >= kGmaAnchorParams) return 0;
    if (hue < 0) hue += kTwoPi;
    else if (hue > kTwoPi) hue -= kTwoPi;
    auto angle = [&](int i) {
        if (i < 0) return g.anchors[kGmaAnchorCount - 1].hue - kTwoPi;
        if (i >= kGmaAnchorCount) return g.anchors[0].hue + kTwoPi;
        return g.anchors[i].hue;
    };
    auto param = [&](int i) { return g.anchors[(i + kGmaAnchorCount) % kGmaAnchorCount].params[k]; };
    for (int i = -1; i < kGmaAnchorCount; ++i) {
        const double a = angle(i), b = angle(i + 1);
        if (a <= hue && hue <= b) {
            const double t = b == a ? 0.5 : (hue - a) / (b - a);
            return param(i) + (param(i + 1) - param(i)) * t;
        }
    }
    return 0;
}

double FocalLightness(const GmaSettings& g, double J, double hue)
{
    const double T = 50 + 50 * HueParameter(g, kParamTarget, hue);
    const double S = 50 * HueParameter(g, kParamTargetSpread, hue);
    const double lo = std::max(1.0, T - S), hi = std::min(99.0, T + S);
    if (J < lo) return lo;
    if (J > hi) return hi;
    return J;
}

double ContrastCurve(const GmaSettings& g, double x)
{
    const double b = std::clamp(x, 0.0, 1.0);
    const double c = g.contrast / 4;
    if (b < c) return 0.1 * b / c;
    if (b > 1 - c) return 0.9 + 0.1 * (b - (1 - c)) / c;
    const double middle = 1 - 2 * c;
    return middle == 0 ? 0.5 : 0.1 + 0.8 * (b - c) / middle;
}

void PolarBlend(const GmaSettings& g, double& J, double& C, double hue)
{
    const double alpha = std::atan2(J - kCentreJ, C);
    const double u = (alpha + kPi / 2) / kPi;
    const double k = 1 + HueParameter(g, kParamPolarBlend, hue);
    const double c3 = C * C * C;
    const double w = 1 - std::sqrt(c3 / (c3 + kPolarBlendChroma));
    const double u2 = (1 - w) * (k * u + (1 - k) * u * u) + w * u;
    const double alpha2 = u2 * kPi - kPi / 2;
    const double R = std::sqrt(C * C + (J - kCentreJ) * (J - kCentreJ));
    C = R * std::cos(alpha2);
    J = kCentreJ + R * std::sin(alpha2);
}

void AdjustLightnessChroma(const GmaState& gma, const GamutState& gamut, double& J, double& C, double hue)
{
    if (!gma.lcMap) return;
    const GmaSettings& g = gma.working;
    const double Js = gamut.source.blackJ, Jp = gamut.printer.blackJ;

    if (J > Js) {
        const double gg = 1.5 * g.gamma;
        const double exponent = gg != 0 ? gg + 0.25 : 1;
        J = Js + (kTopJ - Js) * std::pow((J - Js) / (kTopJ - Js), exponent);
    }
    PolarBlend(g, J, C, hue);
    C *= 2 * g.saturation;

    const double h = Js + 25 - 50 * g.brightness;
    const double y = ContrastCurve(g, (J - h) / (kTopJ - h));
    const double m = HueParameter(g, kParamLightnessRange, hue);
    const double o = kTopJ - Jp;
    const double rho = C / 50;
    J = kTopJ - o / 2 + o * (y - 0.5) * (1 + m * rho);

    J += 0.25 * C * HueParameter(g, kParamLightnessSkew, hue);
    C *= 1 + HueParameter(g, kParamChromaRange, hue) * C / 180;
}

void CompressToGamut(const GmaState& gma, const GamutState& gamut, Jab& p)
{
    const GmaSettings& g = gma.working;
    if (g.method == kMethodKneeClip) {
        KneeClip(gma, gamut, p);
        return;
    }
    const Polar polar = ToPolar(p);
    const double hue2 = polar.hue + HueParameter(g, kParamHueShift, polar.hue) * kHueShiftRange;
    const double Jf = FocalLightness(g, p.J, polar.hue);
    Ray ray = RayFrom(Jf, p);
    const double ds = BoundaryDistanceAlongRay(gamut.adjusted, polar.hue, polar.elevation, polar.radius, Jf,
                                               gamut.adjusted.blackJ);
    const double dd = BoundaryDistanceAlongRay(gamut.printer, hue2, polar.elevation, polar.radius, Jf,
                                               gamut.printer.blackJ);
    const double S = std::max({ray.d, ds, kMinDistance});
    const double D = std::max(kMinDistance, dd);
    const double q = D / S;
    if (q < 1) {
        const double x = ray.d / S;
        // Below the knee y = x / q, i.e. the distance is kept.
        if (x > q * g.clipping) ray.d = Knee(x, q, g.clipping) * D;
    }
    p = Rebuild(Jf, ray.beta, ray.d, hue2);
}

void KneeClip(const GmaState& gma, const GamutState& gamut, Jab& p)
{
    const GmaSettings& g = gma.working;
    const double C0 = std::sqrt(p.ac * p.ac + p.bc * p.bc);
    if (C0 < 1) return;
    const Polar polar = ToPolar(p);
    const double hue2 = polar.hue + HueParameter(g, kParamHueShift, polar.hue) * kHueShiftRange;
    const double T = 50 + 50 * HueParameter(g, kParamTarget, polar.hue);
    const double K = std::max(1.0, 50 + 50 * HueParameter(g, kParamTargetSpread, polar.hue));
    const double Jp = gamut.printer.blackJ, Js = gamut.adjusted.blackJ;
    const double J = p.J;
    double C = C0;
    const double s1 = (T - Jp) / K, s2 = (T - kTopJ) / K;
    const bool below = (J - Jp) / C <= s1;
    const bool above = (J - kTopJ) / C >= s2;

    auto printerDistance = [&](double F) {
        return BoundaryDistanceAlongRay(gamut.printer, hue2, polar.elevation, polar.radius, F, Jp);
    };

    if (!below && !above) {
        const double F = T;
        const double beta = std::atan2(J - F, C);
        double d = std::sqrt((J - F) * (J - F) + C * C);
        const double dd = printerDistance(F);
        if (dd > 0) d = std::min(d, dd);
        p = Rebuild(F, beta, d, hue2);
        return;
    }

    double F, L;
    if (above && !below) {
        F = Jp;
        const double cs = kTopJ / (J / C - s2), js = cs * J / C;
        L = std::sqrt(cs * cs + (js - F) * (js - F));
    } else if (below && !above) {
        if (J > 98) {
            p.ac = p.bc = 0;
            return;
        }
        F = 99;
        const double s3 = (J - kTopJ) / C;
        const double cs = (kTopJ - Jp) / (s1 - s3), js = kTopJ + s3 * cs;
        L = std::sqrt(cs * cs + (js - F) * (js - F));
    } else {
        const double Cc = C == K ? K + 0.01 : C;
        F = J - (J - T) * Cc / (Cc - K);
        L = std::sqrt(K * K + (T - F) * (T - F));
    }

    const double beta = std::atan2(J - F, C);
    double d = std::sqrt((J - F) * (J - F) + C * C);
    const double ds = BoundaryDistanceAlongRay(gamut.adjusted, polar.hue, polar.elevation, polar.radius, F, Js);
    const double S = std::max({d, ds, kMinDistance});
    const double D = std::max(kMinDistance, printerDistance(F));
    if (D >= L) {
        if (D <= S && S > L) {
            const double q = (D - L) / (S - L);
            if (q < 1) {
                const double x = (d - L) / (S - L);
                // Below the knee y = x / q, i.e. the distance is kept.
                if (x > g.clipping * q) d = (D - L) * Knee(x, q, g.clipping) + L;
            }
        }
    } else {
        d = D;
    }
    p = Rebuild(F, beta, d, hue2);
}

void ApplyGma(const GmaState& gma, const GamutState& gamut, Jab& p)
{
    const Polar polar = ToPolar(p);
    double J = p.J, C = polar.radius * std::cos(polar.elevation);
    AdjustLightnessChroma(gma, gamut, J, C, polar.hue);
    p = {J, C * std::cos(polar.hue), C * std::sin(polar.hue)};
    CompressToGamut(gma, gamut, p);
}

void AdjustSourceGamut(const GmaState& gma, GamutState& gamut)
{
    for (int i = 0; i < kGamutSegments; ++i) {
        const GamutSegment& src = gamut.source.segments[i];
        GamutSegment& dst = gamut.adjusted.segments[i];
        dst = src;
        const Polar polar = ToPolar({src.J, src.ac, src.bc});
        double J = src.J, C = polar.radius * std::cos(polar.elevation);
        AdjustLightnessChroma(gma, gamut, J, C, polar.hue);
        const double ac = C * std::cos(polar.hue), bc = C * std::sin(polar.hue);
        dst.J = static_cast<float>(J);
        dst.ac = static_cast<float>(ac);
        dst.bc = static_cast<float>(bc);
        dst.radius = static_cast<float>(std::sqrt((J - kCentreJ) * (J - kCentreJ) + ac * ac + bc * bc));
    }
    double J = gamut.source.blackJ, C = 0;
    AdjustLightnessChroma(gma, gamut, J, C, 0);
    gamut.adjusted.blackJ = J;
}

Inks ColorToInks(const ColourCore& core, double c1, double c2, double c3, bool lab)
{
    if (!core.inks.valid) return Inks{};
    Jab p;
    if (lab) {
        p = LAB_To_JAB(core.colour, {c1, c2, c3});
    } else {
        auto byte = [](double v) { return static_cast<int>(std::nearbyint(std::clamp(v, 0.0, 255.0))); };
        p = RGB_To_JAB(core.colour, byte(c1), byte(c2), byte(c3));
    }
    if (!core.gma.working.disabled) ApplyGma(core.gma, core.gamut, p);
    return LookupInks(core.inks, JAB_To_CXYZ(p));
}

namespace {

Vec3 ReadXyz(const platform::IniFile& ini, const char* section, const Vec3& def)
{
    return {ini.readDouble(section, "Xn", def.x), ini.readDouble(section, "Yn", def.y),
            ini.readDouble(section, "Zn", def.z)};
}

}  // namespace

void LoadProfileGma(ColourCore& core, const std::filesystem::path& profile)
{
    core.gma.profileFile = profile;
    const platform::IniFile ini(profile);
    LoadGamutFromIni(ini, core.gamut.printer);

    const Vec3 white = ReadXyz(ini, "WhitePoint", {0.968, 1.0, 0.8867});
    if (!(white.y > 0) || !std::isfinite(white.x) || !std::isfinite(white.y) || !std::isfinite(white.z))
        throw std::runtime_error("The WhitePoint of profile " + profile.string() +
                                 " needs a positive Yn and numbers for Xn and Zn");
    core.colour.printWhite = {white.x / white.y, 1, white.z / white.y};
    const Vec3 black = ReadXyz(ini, "BlackPoint", {0, 0, 0});
    if (!std::isfinite(black.x) || !std::isfinite(black.y) || !std::isfinite(black.z))
        throw std::runtime_error("The BlackPoint of profile " + profile.string() + " needs numbers for Xn, Yn and Zn");
    core.colour.blackOffset = black;
    LoadGmaSection(core.gma.working, kDefaultSection, ini, &core.gma);
}

void LoadGmaForIntent(ColourCore& core, GmaSettings& g, int intent)
{
    const platform::IniFile ini =
        core.gma.profileFile.empty() ? platform::IniFile() : platform::IniFile(core.gma.profileFile);
    std::string chosen = kDefaultSection;
    for (int i = 0; i < kIntentSections; ++i) {
        const std::string section = "GMA_" + std::to_string(i);
        if (ini.readInteger(section, "RI#", -1) == intent) {
            chosen = section;
            break;
        }
    }
    LoadGmaSection(g, chosen, ini, &core.gma);
    AdjustSourceGamut(core.gma, core.gamut);
}

}  // namespace nj4
