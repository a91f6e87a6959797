/*
 * Translates between the working GMA record and what the controls show, and computes the colours
 * and texts for a picked colour. AdjustmentValue ties each adjustment to its field, and the slider
 * functions read and write through it. SelectColour gathers the data ColourStatus prints, but the
 * anchor's name is looked up again in the working record. The functions that preview a mapping
 * pass a copy of the colour to ApplyGma, which changes its argument in place.
 */
#include "Drivers/Gamut/tools/gma_preview_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Drivers/Gamut/color_geometry.h"
#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/profile_keys.h"
#include "platform/ini.h"

namespace nj4 {
namespace {

constexpr double kPercent = 100.0;
// The gamma label runs from 25 % to 175 % over the slider.
constexpr int kGammaLabelOffset = 25;
// Status panel 2 separates the hue from the anchor's name with this mark.
constexpr const char* kHueMark = "\u00A8";

// The text is cut at 255 characters, since snprintf never writes past the buffer.
std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

double& AdjustmentValue(GmaSettings& g, Adjustment a) {
    switch (a) {
    case Adjustment::Clipping: return g.clipping;
    case Adjustment::Contrast: return g.contrast;
    case Adjustment::Saturation: return g.saturation;
    case Adjustment::Brightness: return g.brightness;
    case Adjustment::Gamma: break;
    }
    return g.gamma;
}

// The cast only reuses the switch above; the reference is read and nothing is written through it.
double AdjustmentValue(const GmaSettings& g, Adjustment a) { return AdjustmentValue(const_cast<GmaSettings&>(g), a); }

int AdjustmentPosition(const GmaSettings& g, Adjustment a) {
    const double v = AdjustmentValue(g, a);
    if (a == Adjustment::Gamma && v == 0) return kGammaSliderForZero;
    // A record value outside 0..1 shows at the end of the slider, while the record itself keeps
    // it.
    return std::clamp(int(std::lround(v * kPercent)), 0, kAdjustSliderMax);
}

// kPercent is a double, so position 45 stores 0.45 and not an integer 0. The position is not
// clamped here.
void SetAdjustment(GmaSettings& g, Adjustment a, int position) { AdjustmentValue(g, a) = position / kPercent; }

std::string AdjustmentLabel(Adjustment a, int position) {
    if (a != Adjustment::Gamma) return std::to_string(position) + " %";
    // Position 0 stores gamma 0, which AdjustmentPosition shows at 50, and 50 is labelled 50 * 3 /
    // 2 + 25 = 100 % as well.
    if (position == 0) return "100 %";
    return std::to_string(position * 3 / 2 + kGammaLabelOffset) + " %";
}

Nudged NudgePosition(int position, int delta, int low, int high) {
    const int wanted = position + delta;
    const int kept = std::clamp(wanted, low, high);
    // Reaching the limit exactly is not a cut: with high 100, 95 + 5 gives 100 and false, while 98
    // + 5 gives 100 and true.
    return {kept, kept != wanted};
}

double HueDegreesExact(const Jab& jab) {
    double h = std::atan2(jab.bc, jab.ac) / kRadiansPerDegree;
    // atan2 gives -180..180 degrees, so the negative half moves up by a full turn: -90 becomes
    // 270.
    if (h < 0) h += 360;
    return h;
}

// The remainder is needed after rounding, as 359.6 rounds to 360 and has to become 0.
int HueDegrees(const Jab& jab) { return int(std::lround(HueDegreesExact(jab))) % 360; }

double AnchorHueDegrees(const GmaHueAnchor& anchor) { return anchor.hue / kRadiansPerDegree; }

// The comparison is strict, so of two equally near anchors the one with the lower index is kept.
int NearestAnchor(const GmaSettings& g, int hueDegrees) {
    int best = 0;
    for (int n = 1; n < kGmaAnchorCount; ++n)
        if (std::abs(hueDegrees - AnchorHueDegrees(g.anchors[n])) <
            std::abs(hueDegrees - AnchorHueDegrees(g.anchors[best])))
            best = n;
    return best;
}

Rgb AnchorColour(const GmaHueAnchor& anchor) {
    const auto c = static_cast<std::uint32_t>(anchor.color);
    return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}

Rgb MappedDisplayColour(ColourCore& core, const Rgb& rgb) {
    Jab jab = RGB_To_JAB(core.colour, rgb.r, rgb.g, rgb.b);
    ApplyGma(core.gma, core.gamut, jab);
    return JAB_To_RGB(core.colour, jab);
}

SelectedColour SelectColour(ColourCore& core, const Rgb& rgb) {
    SelectedColour s;
    s.rgb = rgb;
    s.jab = RGB_To_JAB(core.colour, rgb.r, rgb.g, rgb.b);
    s.hue = HueDegrees(s.jab);
    // The anchor follows the hue before the mapping, so a hue shift in the record does not change
    // which anchor is selected.
    s.anchor = NearestAnchor(core.gma.working, s.hue);
    s.mapped = s.jab;
    ApplyGma(core.gma, core.gamut, s.mapped);
    s.mappedRgb = JAB_To_RGB(core.colour, s.mapped);
    return s;
}

std::string IntentStatus(const GmaSettings& g) { return Format("Intent: %d %s", g.intent, GmaIntentName(g.intent)); }

std::string ProfileStatus(const std::filesystem::path& profile) { return "Profile: " + profile.filename().string(); }

std::string ColourStatus(const ColourCore& core, const SelectedColour& s) {
    // The L*a*b* numbers describe the mapped colour, while RGB and hue in the same text describe
    // the picked one.
    const Lab lab = JAB_To_LAB(core.colour, s.mapped);
    return Format("RGB %d,%d,%d  Hue: %.2f", s.rgb.r, s.rgb.g, s.rgb.b, HueDegreesExact(s.jab)) + kHueMark +
           Format(" (%s)  L*a*b* %.1f,%.1f,%.1f", core.gma.working.anchors[s.anchor].name.str().c_str(), lab.L, lab.a,
                  lab.b);
}

std::string AnchorHint(const GmaHueAnchor& anchor) {
    return Format("Hue: %s (%d Deg)", anchor.name.str().c_str(), int(std::lround(AnchorHueDegrees(anchor))));
}

std::string HueShiftMarker(int position) { return std::to_string(position / 2) + " Deg."; }

std::string AnchorValueText(int position) { return Format("%.2f", position / kPercent); }

std::vector<PrintMode> ProfilePrintModes(const std::filesystem::path& profile) {
    std::vector<PrintMode> modes;
    if (profile.empty()) return modes;
    const platform::IniFile ini(profile);
    for (int i = 0; i < kPrintModeSections; ++i) {
        const std::string section = profile_keys::IntentGmaSection(i);
        const std::string description = ini.readString(section, profile_keys::kGmaDescription, "");
        // Sections without a description are skipped, so an index into the result is not a section
        // number; each mode carries its own section name. The intent is read from its key and may
        // differ from that number.
        if (description.empty()) continue;
        modes.push_back({description, section, int(ini.readInteger(section, profile_keys::kGmaIntent, 0))});
    }
    return modes;
}

std::optional<PrintMode> ModeWithDescription(const std::vector<PrintMode>& modes, const std::string& description) {
    for (const PrintMode& m : modes)
        if (m.description == description) return m;
    return std::nullopt;
}

std::optional<PrintMode> ModeWithIntent(const std::vector<PrintMode>& modes, int intent) {
    for (const PrintMode& m : modes)
        if (m.intent == intent) return m;
    return std::nullopt;
}

double PatchElevation(int c, int a, int n) { return (c + n * a + 0.5) * kPi / (n * n) - kPi / 2; }

Jab PatchColour(const GamutState& gamut, double hue, int c, int a, int n) {
    const double elevation = PatchElevation(c, a, n);
    const double r = BoundaryRadius(gamut.printer, hue, elevation, kPatchPoleScale, 0, gamut.printer.blackJ);
    return FromPolar({hue, elevation, r});
}

Rgb HueShiftStripColour(ColourCore& core, const Jab& colour, int anchor, int x, int width) {
    double& shift = core.gma.working.anchors[anchor].params[kParamHueShift];
    const double kept = shift;
    // The trial shift goes into the working record itself, because that is what ApplyGma is
    // handed; the old value is put back right after the mapping. Column 0 gives -1 and the middle
    // column 0, and width must not be 0.
    shift = 2.0 * x / width - 1;
    Jab jab = colour;
    ApplyGma(core.gma, core.gamut, jab);
    shift = kept;
    return JAB_To_RGB(core.colour, jab);
}

}  // namespace nj4
