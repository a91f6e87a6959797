/*
 * Maps a colour into the printer gamut by splitting it into J, chroma and hue and moving it along
 * a ray from a focal point on the J axis. Lightness and chroma are first reshaped by the working
 * record if that stage is on; then a knee leaves near colours in place and squeezes far ones
 * inside the printer boundary. The source grid goes through the same reshaping, so colours and
 * source boundary stay comparable, and it must be rebuilt whenever the working record changes.
 * Profile loading fills the printer grid, white, black and record that the mapping reads.
 */
#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/profile_keys.h"
#include "Drivers/Gamut/color_geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Drivers/Gamut/source_gamut.h"
#include "platform/ini.h"

namespace nj4 {
namespace {

constexpr double kTwoPi = 2 * kPi;
constexpr double kCentreJ = 50;
constexpr double kPolarBlendChroma = 500000;  // C^3 where the polar blend has half its effect
// Floor for boundary distances, which keeps the ratio D / S away from a division by zero.
constexpr double kMinDistance = 1;
constexpr int kIntentSections = 21;

// The colour being mapped: lightness, chroma and hue with what the hue
// gives (its sine and cosine, the anchor parameters there).
struct HueParams {
    double p[kParamPolarBlend + 1];
};

// dir and params belong to the hue the colour had when it was split; changing J or C afterwards
// does not refresh them.
struct Colour {
    double J, C;
    HueDirection dir;
    HueParams params;
};

// The pair of anchors around a hue: parameter = p[a] + (p[b] - p[a]) * t.
struct AnchorSpan {
    int a = 0, b = 0;
    double t = 0;
    bool found = false;
};

// The hue is corrected by one turn at most, enough for atan2 results. If no span encloses it, as
// with NaN, found stays false and each parameter reads as 0.
AnchorSpan FindAnchors(const GmaSettings& g, double hue) {
    if (hue < 0)
        hue += kTwoPi;
    else if (hue > kTwoPi)
        hue -= kTwoPi;
    // Index -1 is the last anchor one turn back and index 12 the first one turn on, so the gap
    // across 0 needs no special case. Hue 0 degrees lies between -23.19 (Magenta) and 6.97
    // (Maroon), giving t = 23.19 / 30.16, about 0.77.
    auto angle = [&](int i) {
        if (i < 0) return g.anchors[kGmaAnchorCount - 1].hue - kTwoPi;
        if (i >= kGmaAnchorCount) return g.anchors[0].hue + kTwoPi;
        return g.anchors[i].hue;
    };
    for (int i = -1; i < kGmaAnchorCount; ++i) {
        const double lo = angle(i), hi = angle(i + 1);
        if (lo <= hue && hue <= hi)
            return {(i + kGmaAnchorCount) % kGmaAnchorCount, (i + 1) % kGmaAnchorCount,
                    hi == lo ? 0.5 : (hue - lo) / (hi - lo), true};
    }
    return {};
}

double SpanParameter(const GmaSettings& g, const AnchorSpan& s, int k) {
    if (!s.found) return 0;
    const double pa = g.anchors[s.a].params[k], pb = g.anchors[s.b].params[k];
    return pa + (pb - pa) * s.t;
}

HueParams ParamsAt(const GmaSettings& g, double hue) {
    const AnchorSpan span = FindAnchors(g, hue);
    HueParams out;
    for (int k = 0; k <= kParamPolarBlend; ++k) out.p[k] = SpanParameter(g, span, k);
    return out;
}

// Inside the range the focal point has the colour's own lightness, so the colour moves
// horizontally; outside, it moves towards the nearer end. Target 0.2 and spread 0.4 give T = 60, S
// = 20 and the range 40 to 80, so J = 90 aims at 80.
double Focal(double J, const HueParams& hp) {
    const double T = 50 + 50 * hp.p[kParamTarget];
    const double S = 50 * hp.p[kParamTargetSpread];
    const double lo = std::max(1.0, T - S), hi = std::min(99.0, T + S);
    if (J < lo) return lo;
    if (J > hi) return hi;
    return J;
}

void Blend(double& J, double& C, double parameter) {
    if (parameter == 0) return;  // k = 1: u' = u, the colour stays where it is
    const double alpha = std::atan2(J - kCentreJ, C);
    // u runs from 0 (straight down) to 1 (straight up), and the quadratic below keeps both ends
    // fixed. With parameter 1, k = 2 and u = 0.5 becomes 0.75 before weighting, which lifts a
    // horizontal colour to 45 degrees.
    const double u = (alpha + kPi / 2) / kPi;
    const double k = 1 + parameter;
    const double c3 = C * C * C;
    // w is 1 at C = 0 and falls as chroma grows, so greys stay put and strong colours get the
    // bend. The distance R from (0, 50) is kept throughout.
    const double w = 1 - std::sqrt(c3 / (c3 + kPolarBlendChroma));
    const double u2 = (1 - w) * (k * u + (1 - k) * u * u) + w * u;
    const double alpha2 = u2 * kPi - kPi / 2;
    const double R = std::sqrt(C * C + (J - kCentreJ) * (J - kCentreJ));
    C = R * std::cos(alpha2);
    J = kCentreJ + R * std::sin(alpha2);
}

void AdjustLC(const GmaState& gma, const GamutState& gamut, double& J, double& C, const HueParams& hp) {
    if (!gma.lcMap) return;
    const GmaSettings& g = gma.working;
    const double Js = gamut.source.blackJ, Jp = gamut.printer.blackJ;

    // Js and kTopJ are fixed points of this curve. The test also keeps the base of pow from going
    // negative. The default gamma 0.38 gives exponent 0.57 + 0.25 = 0.82, so a colour halfway up
    // moves to about 0.57 of the range.
    if (J > Js) {
        const double gg = 1.5 * g.gamma;
        const double exponent = gg != 0 ? gg + 0.25 : 1;
        J = Js + (kTopJ - Js) * std::pow((J - Js) / (kTopJ - Js), exponent);
    }
    Blend(J, C, hp.p[kParamPolarBlend]);
    C *= 2 * g.saturation;

    // Brightness 0.5 puts the start of the contrast curve at the source black; 1 puts it 25 lower,
    // which lightens the result.
    const double h = Js + 25 - 50 * g.brightness;
    const double y = ContrastCurve(g, (J - h) / (kTopJ - h));
    const double o = kTopJ - Jp;
    const double rho = C / 50;
    // With no chroma, y = 0 lands on the printer black and y = 1 on kTopJ. The range parameter
    // stretches or shrinks the spread about the middle in proportion to chroma.
    J = kTopJ - o / 2 + o * (y - 0.5) * (1 + hp.p[kParamLightnessRange] * rho);

    // The skew must come before the next line, because it uses the chroma after saturation but
    // before the chroma range.
    J += 0.25 * C * hp.p[kParamLightnessSkew];
    C *= 1 + hp.p[kParamChromaRange] * C / 180;
}

// A neutral colour has atan2(0, 0) = 0, so it takes the parameters at hue 0.
Colour ColourOf(const GmaSettings& g, const Jab& p) {
    const double hue = std::atan2(p.bc, p.ac);
    return {p.J, std::sqrt(p.ac * p.ac + p.bc * p.bc), HueDirection(hue), ParamsAt(g, hue)};
}

// The hue after the hue shift (the same direction when there is none).
HueDirection ShiftedHue(const Colour& c) {
    const double shift = c.params.p[kParamHueShift] * kHueShiftRange;
    return shift == 0 ? c.dir : HueDirection(c.dir.hue + shift);
}

// The colour at distance d from the focal point (0, F) along the colour's
// own direction from it, turned to `hue`.
Jab Rebuild(const Colour& c, double F, double d, const HueDirection& hue) {
    const double dJ = c.J - F;
    const double d0 = std::sqrt(dJ * dJ + c.C * c.C);
    // A colour lying on the focal point has no direction of its own and is given the horizontal
    // one.
    const double cosBeta = d0 > 0 ? c.C / d0 : 1, sinBeta = d0 > 0 ? dJ / d0 : 0;
    const double C = cosBeta * d;
    return {F + sinBeta * d, hue.cosHue * C, hue.sinHue * C};
}

// The knee: distances up to clipping*q of the source range keep their
// place; the rest of [0, 1] is compressed linearly into [clipping, 1] of the
// target range. Returns the target fraction of x (x in source fractions).
double Knee(double x, double q, double clipping) {
    // kappa is where the two pieces meet: x / q equals clipping there, so there is no jump, and x
    // = 1 gives 1. With D = 60, S = 100 and clipping 0.85, kappa is 0.51; d = 80 gives 0.85 + 0.29
    // * 0.15 / 0.49, about 0.94, hence distance 56.3. Callers pass q < 1, which keeps the divisor
    // positive even at clipping 1.
    const double kappa = q * clipping;
    return clipping + (x - kappa) * (1 - clipping) / (1 - kappa);
}

Jab CompressDefault(const GmaState& gma, const GamutState& gamut, const Colour& c) {
    const GmaSettings& g = gma.working;
    // The printer boundary is searched at the shifted hue, where the colour will end up, but the
    // source boundary at the original hue, where it comes from.
    const HueDirection hue2 = ShiftedHue(c);
    const double Jf = Focal(c.J, c.params);
    double d = std::sqrt((c.J - Jf) * (c.J - Jf) + c.C * c.C);
    const double D =
        std::max(kMinDistance, BoundaryDistanceAlongRay(gamut.printer, hue2, c.C, c.J, Jf, gamut.printer.blackJ));
    // Below the knee (x <= q * clipping, i.e. d <= clipping * D whatever the
    // source distance) y = x / q keeps the distance; only colours beyond it
    // need the source boundary.
    if (d > g.clipping * D) {
        const double ds = BoundaryDistanceAlongRay(gamut.adjusted, c.dir, c.C, c.J, Jf, gamut.adjusted.blackJ);
        // Including d keeps d / S at 1 or less, so a colour outside the source grid still lands no
        // farther than D. If q is 1 or more, the distance already fits and stays.
        const double S = std::max({d, ds, kMinDistance});
        const double q = D / S;
        if (q < 1) d = Knee(d / S, q, g.clipping) * D;
    }
    return Rebuild(c, Jf, d, hue2);
}

Jab CompressKneeClip(const GmaState& gma, const GamutState& gamut, const Colour& c, const Jab& p) {
    const GmaSettings& g = gma.working;
    // Near-neutral colours return untouched, hue shift included; the slopes below divide by C.
    if (c.C < 1) return p;
    const HueDirection hue2 = ShiftedHue(c);
    // (K, T) is the cusp in the chroma and lightness plane. s1 is the slope from printer black to
    // the cusp and s2 the slope from kTopJ to it; comparing the colour's slopes with them tells on
    // which side of each line it lies.
    const double T = 50 + 50 * c.params.p[kParamTarget];
    const double K = std::max(1.0, 50 + 50 * c.params.p[kParamTargetSpread]);
    const double Jp = gamut.printer.blackJ, Js = gamut.adjusted.blackJ;
    const double J = c.J, C = c.C;
    const double s1 = (T - Jp) / K, s2 = (T - kTopJ) / K;
    const bool below = (J - Jp) / C <= s1;
    const bool above = (J - kTopJ) / C >= s2;
    auto printerDistance = [&](double F) { return BoundaryDistanceAlongRay(gamut.printer, hue2, C, J, F, Jp); };

    if (!below && !above) {  // inside the wedge: towards the cusp lightness
        const double F = T;
        double d = std::sqrt((J - F) * (J - F) + C * C);
        const double dd = printerDistance(F);
        if (dd > 0) d = std::min(d, dd);
        return Rebuild(c, F, d, hue2);
    }

    // F is the focal lightness and L the distance from it to a point on the black, cusp, white
    // triangle; the knee works on the part of the distance beyond L.
    double F, L;
    if (above && !below) {  // light colours
        F = Jp;
        const double cs = kTopJ / (J / C - s2), js = cs * J / C;
        L = std::sqrt(cs * cs + (js - F) * (js - F));
    } else if (below && !above) {  // dark colours
        if (J > 98) return {p.J, 0, 0};
        F = 99;
        const double s3 = (J - kTopJ) / C;
        const double cs = (kTopJ - Jp) / (s1 - s3), js = kTopJ + s3 * cs;
        L = std::sqrt(cs * cs + (js - F) * (js - F));
    } else {  // beyond the cusp
        // Extends the line from the colour through the cusp to the J axis. With K = T = 50, C = 80
        // and J = 62, F = 62 - 12 * 80 / 30 = 30. The 0.01 avoids dividing by zero at the cusp's
        // own chroma.
        const double Cc = C == K ? K + 0.01 : C;
        F = J - (J - T) * Cc / (Cc - K);
        L = std::sqrt(K * K + (T - F) * (T - F));
    }

    double d = std::sqrt((J - F) * (J - F) + C * C);
    const double D = std::max(kMinDistance, printerDistance(F));
    // The printer boundary falls short of L, so there is no room for a knee and the colour goes
    // onto the boundary.
    if (D < L) {
        d = D;
    } else if (d - L > g.clipping * (D - L)) {
        // Below the knee (x <= clipping * q, i.e. d - L <= clipping * (D - L)
        // whatever the source distance) y = x / q keeps the distance.
        const double ds = BoundaryDistanceAlongRay(gamut.adjusted, c.dir, C, J, F, Js);
        const double S = std::max({d, ds, kMinDistance});
        if (D <= S && S > L) {
            // L is taken off all distances first. With L = 50, D = 70, S = 90 and clipping 0.85, q
            // is 0.5; distances up to 67 stay and d = 80 becomes about 68.7.
            const double q = (D - L) / (S - L);
            if (q < 1) d = (D - L) * Knee((d - L) / (S - L), q, g.clipping) + L;
        }
    }
    return Rebuild(c, F, d, hue2);
}

// A method code other than kMethodKneeClip falls to the default compression.
Jab Compress(const GmaState& gma, const GamutState& gamut, const Colour& c, const Jab& p) {
    if (gma.working.method == kMethodKneeClip) return CompressKneeClip(gma, gamut, c, p);
    return CompressDefault(gma, gamut, c);
}

}  // namespace

double HueParameter(const GmaSettings& g, int k, double hue) {
    if (k < 0 || k >= kGmaAnchorParams) return 0;
    return SpanParameter(g, FindAnchors(g, hue), k);
}

double FocalLightness(const GmaSettings& g, double J, double hue) { return Focal(J, ParamsAt(g, hue)); }

double ContrastCurve(const GmaSettings& g, double x) {
    const double b = std::clamp(x, 0.0, 1.0);
    // Contrast sets the width of the two end pieces, which cover outputs 0 to 0.1 and 0.9 to 1. At
    // 0.44, c is 0.11, so 0.055 gives 0.05 and 0.5 stays 0.5. At contrast 0 neither end piece is
    // entered, so c is not used as a divisor.
    const double c = g.contrast / 4;
    if (b < c) return 0.1 * b / c;
    if (b > 1 - c) return 0.9 + 0.1 * (b - (1 - c)) / c;
    const double middle = 1 - 2 * c;
    return middle == 0 ? 0.5 : 0.1 + 0.8 * (b - c) / middle;
}

void PolarBlend(const GmaSettings& g, double& J, double& C, double hue) {
    Blend(J, C, HueParameter(g, kParamPolarBlend, hue));
}

void AdjustLightnessChroma(const GmaState& gma, const GamutState& gamut, double& J, double& C, double hue) {
    AdjustLC(gma, gamut, J, C, ParamsAt(gma.working, hue));
}

void CompressToGamut(const GmaState& gma, const GamutState& gamut, Jab& p) {
    p = Compress(gma, gamut, ColourOf(gma.working, p), p);
}

// Applies the knee clip whatever method the working record names.
void KneeClip(const GmaState& gma, const GamutState& gamut, Jab& p) {
    p = CompressKneeClip(gma, gamut, ColourOf(gma.working, p), p);
}

void ApplyGma(const GmaState& gma, const GamutState& gamut, Jab& p) {
    Colour c = ColourOf(gma.working, p);
    if (gma.lcMap) {
        // c.params still come from the hue before this step, and the compression below reuses them
        // unless chroma reached zero or less.
        AdjustLC(gma, gamut, c.J, c.C, c.params);
        p = {c.J, c.C * c.dir.cosHue, c.C * c.dir.sinHue};
        // A colour moved onto or across the J axis takes the hue of its new place.
        if (c.C <= 0) c = ColourOf(gma.working, p);
    }
    p = Compress(gma, gamut, c, p);
}

void AdjustSourceGamut(const GmaState& gma, GamutState& gamut) {
    for (int i = 0; i < kGamutSegments; ++i) {
        const GamutSegment& src = gamut.source.segments[i];
        GamutSegment& dst = gamut.adjusted.segments[i];
        // The copy carries over the fields that are not recomputed below.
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
    // At C = 0 the chroma-dependent terms vanish, so hue 0 serves for all hues.
    AdjustLightnessChroma(gma, gamut, J, C, 0);
    gamut.adjusted.blackJ = J;
}

ColourCore::ColourCore() { BuildSourceGamut(colour, gamut); }

Inks ColorToInks(const ColourCore& core, double c1, double c2, double c3, bool lab) {
    if (!core.inks.valid) return Inks{};
    Jab p;
    if (lab) {
        p = LAB_To_JAB(core.colour, {c1, c2, c3});
    } else {
        // Clamping comes first, so 300 counts as 255. Halves follow the current rounding mode, by
        // default to even: 126.5 becomes 126.
        auto byte = [](double v) { return static_cast<int>(std::nearbyint(std::clamp(v, 0.0, 255.0))); };
        p = RGB_To_JAB(core.colour, byte(c1), byte(c2), byte(c3));
    }
    if (!core.gma.working.disabled) ApplyGma(core.gma, core.gamut, p);
    return LookupInks(core.inks, JAB_To_CXYZ(p));
}

namespace {

Vec3 ReadXyz(const platform::IniFile& ini, const char* section, const Vec3& def) {
    return {ini.readDouble(section, profile_keys::kX, def.x), ini.readDouble(section, profile_keys::kY, def.y),
            ini.readDouble(section, profile_keys::kZ, def.z)};
}

}  // namespace

// Works in steps, so an exception leaves the profile name and whatever was loaded before it in
// place. The adjusted source gamut is not rebuilt here.
void LoadProfileGma(ColourCore& core, const std::filesystem::path& profile) {
    core.gma.profileFile = profile;
    const platform::IniFile ini(profile);
    LoadGamutFromIni(ini, core.gamut.printer);

    const Vec3 white = ReadXyz(ini, profile_keys::kWhitePointSection, {0.968, 1.0, 0.8867});
    // Written as a negated comparison so that a NaN Yn is rejected along with zero and negative
    // values before the division.
    if (!(white.y > 0) || !std::isfinite(white.x) || !std::isfinite(white.y) || !std::isfinite(white.z))
        throw std::runtime_error("The WhitePoint of profile " + profile.string() +
                                 " needs a positive Yn and numbers for Xn and Zn");
    core.colour.printWhite = {white.x / white.y, 1, white.z / white.y};
    const Vec3 black = ReadXyz(ini, profile_keys::kBlackPointSection, {0, 0, 0});
    if (!std::isfinite(black.x) || !std::isfinite(black.y) || !std::isfinite(black.z))
        throw std::runtime_error("The BlackPoint of profile " + profile.string() + " needs numbers for Xn, Yn and Zn");
    core.colour.blackOffset = black;
    LoadGmaSection(core.gma.working, profile_keys::IntentGmaSection(0), ini, &core.gma);
}

void LoadGmaForIntent(ColourCore& core, GmaSettings& g, int intent) {
    const platform::IniFile ini =
        core.gma.profileFile.empty() ? platform::IniFile() : platform::IniFile(core.gma.profileFile);
    std::string chosen = profile_keys::IntentGmaSection(0);
    for (int i = 0; i < kIntentSections; ++i) {
        const std::string section = profile_keys::IntentGmaSection(i);
        // A section without the key reads as -1 and so does not match an intent of 0 or more; the
        // lowest-numbered match wins.
        if (ini.readInteger(section, profile_keys::kGmaIntent, -1) == intent) {
            chosen = section;
            break;
        }
    }
    LoadGmaSection(g, chosen, ini, &core.gma);
    // The rebuild reads the working record, so when g is a different record its values do not
    // reach the adjusted grid.
    AdjustSourceGamut(core.gma, core.gamut);
}

}  // namespace nj4
