/*
 * Fills the anchor parameters and global values of a GMA record from the shape of the printer
 * gamut. PrinterCusp finds the widest boundary point at a hue, and the target, spread and focal
 * range setters turn its lightness or chroma into parameters. MakeGmaPreset works on a copy of the
 * record, resets it unless the kind is Default, runs the setters the kind needs and derives the
 * section from the intent just set.
 */
#include "Drivers/Gamut/tools/gma_presets.h"

#include "Drivers/Gamut/profile_keys.h"

#include <algorithm>
#include <cmath>

namespace nj4 {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr int kPeakFirstBand = 1, kPeakLastBand = kGamutSteps - 2;

double ChromaOf(const Jab& p) { return std::hypot(p.ac, p.bc); }

// Maps 0..100 onto -1..1 with 50 at 0, so 75 gives 0.5. Nothing is clamped here.
double ToParameter(double J) { return (J - 50.0) / 50.0; }

void SetGlobals(GmaSettings& g, double gamma, double contrast, double saturation) {
    g.gamma = gamma;
    g.contrast = contrast;
    // A negative saturation keeps the value the record already has.
    if (saturation >= 0) g.saturation = saturation;
}

void Name(GmaSettings& g, const char* description, int intent) {
    g.description.set(description);
    g.intent = intent;
}

}  // namespace

GamutCusp PrinterCusp(const GamutGrid& printer, double hue, int firstBand, int lastBand) {
    GamutCusp cusp;
    for (int e = std::max(0, firstBand); e <= std::min(kGamutSteps - 1, lastBand); ++e) {
        const Jab p = BoundaryAtHue(printer, e, hue);
        // Strictly greater, so among bands of equal chroma the lowest one wins.
        if (ChromaOf(p) > cusp.chroma) cusp = {ChromaOf(p), p.J};
    }
    return cusp;
}

void SetTargetsToCusp(GmaSettings& g, const GamutGrid& printer) {
    for (auto& a : g.anchors) a.params[kParamTarget] = ToParameter(PrinterCusp(printer, a.hue).J);
}

void SetSpreadFromCuspChroma(GmaSettings& g, const GamutGrid& printer, double share) {
    for (auto& a : g.anchors) a.params[kParamTargetSpread] = ToParameter(share * PrinterCusp(printer, a.hue).chroma);
}

void SetFocalRange(GmaSettings& g, const GamutGrid& printer, double cuspShare, double aboveBlack) {
    const double Jp = printer.blackJ;
    for (auto& a : g.anchors) {
        const double Jc = PrinterCusp(printer, a.hue).J;
        double hi = Jp + cuspShare * (Jc - Jp), lo = Jp + aboveBlack;
        // A cusp close to the black would put the top of the band below its bottom; the band then
        // shrinks to the single lightness lo with spread 0. With black 10 and cusp 60 the defaults
        // give 18..50, so target -0.32 and spread 0.32.
        hi = std::max(hi, lo);
        lo = std::min(lo, hi);
        a.params[kParamTarget] = ToParameter((lo + hi) / 2.0);
        a.params[kParamTargetSpread] = (hi - lo) / 100.0;
    }
}

void SetHueShiftsToPrinterPeaks(GmaSettings& g, const GamutGrid& printer) {
    for (int n = 1; n < kGmaAnchorCount; n += 2) {
        const double from = g.anchors[n - 1].hue / kDegree;
        const double to = n + 1 < kGmaAnchorCount ? g.anchors[n + 1].hue / kDegree : 360.0;
        double bestHue = g.anchors[n].hue / kDegree, best = -1;
        for (int d = int(std::ceil(from)); d <= int(std::floor(to)); ++d) {
            double widest = 0;
            for (int e = kPeakFirstBand; e <= kPeakLastBand; ++e)
                widest = std::max(widest, ChromaOf(BoundaryAtHue(printer, e, d * kDegree)));
            // Starting from -1 accepts the first degree even at chroma 0, and on a tie the smaller
            // degree stays.
            if (widest > best) {
                best = widest;
                bestHue = d;
            }
        }
        // A parameter of 1 stands for 50 degrees, so a peak 20 degrees past the anchor gives 0.4
        // and a peak before it gives a negative shift.
        g.anchors[n].params[kParamHueShift] = (bestHue - g.anchors[n].hue / kDegree) / 50.0;
    }
}

GmaPreset MakeGmaPreset(GmaPresetKind kind, const GmaSettings& current, const GamutGrid& printer) {
    constexpr int kCyan = 7, kBlue = 9;
    GmaSettings g = current;
    // Has to run before the setters, because it would overwrite what they write.
    if (kind != GmaPresetKind::Default) InitGmaSettings(g);
    switch (kind) {
    case GmaPresetKind::Accurate:
        SetFocalRange(g, printer);
        Name(g, "Acurate", 1);
        g.method = 0;
        SetGlobals(g, 0.37, 0.45, 0.45);
        return {g, profile_keys::IntentGmaSection(g.intent)};
    case GmaPresetKind::Saturation:
        SetTargetsToCusp(g, printer);
        SetSpreadFromCuspChroma(g, printer);
        Name(g, "Saturation", 2);
        g.method = 1;
        SetGlobals(g, 0.37, 0.45, -1);
        g.anchors[kCyan].params[kParamHueShift] = 0.4;
        g.anchors[kBlue].params[kParamHueShift] = -0.45;
        return {g, profile_keys::IntentGmaSection(g.intent)};
    case GmaPresetKind::Photo:
        SetFocalRange(g, printer);
        Name(g, "Photo", 3);
        g.method = 0;
        SetGlobals(g, 0.37, 0.45, 0.45);
        g.anchors[kCyan].params[kParamHueShift] = 0.37;
        g.anchors[kBlue].params[kParamHueShift] = -0.44;
        return {g, profile_keys::IntentGmaSection(g.intent)};
    case GmaPresetKind::Default: break;
    }
    Name(g, "Default", 0);
    return {g, profile_keys::IntentGmaSection(g.intent)};
}

}  // namespace nj4
