/*
 * Moves colours between display RGB, XYZ, CIELAB, JAB and cube coordinates, with XYZ as the hub
 * and the whites held in ColorState. The JAB conversions for the default display and for print
 * scale XYZ from one white to the other, so that white maps to white; the calibrated path has no
 * such step. ResetViewingConditions rebuilds the conditions and the linear table, so a changed
 * view white or print white has no effect before it runs. Encoding to RGB can raise the shared
 * gamut flag but does not clear it.
 */
#include "Drivers/Gamut/color_conversions.h"

#include <algorithm>
#include <cmath>

namespace nj4 {
namespace {

// ITU-R BT.709 primaries with a D65 white.
constexpr Mat3 kDefaultDisplayMatrix{{{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}}};
constexpr double kDefaultGamma = 2.2;
constexpr Vec3 kMonitorWhite{0.95, 1.0, 1.09};
constexpr double kMonitorLA = 80, kMonitorFlare = 0.01;
constexpr Vec3 kD50{0.9642, 1.0, 0.8249};
constexpr Vec3 kDefaultPrintWhite{0.968, 1.0, 0.8867};
constexpr double kPrintLA = 80, kPrintFlare = 0.01;
constexpr double kBackground = 0.2;
constexpr double kStartLA = 33;
constexpr double kMinDisplayJ = 0.01;
constexpr double kGamutTolerance = 0.0001;
constexpr double kCubeChroma = 180, kCubeLightness = 50;

// CIELAB constants.
constexpr double kLabEpsilon = 0.008856451679035631;
constexpr double kLabKappa = 7.787037037037037;
constexpr double kLabOffset = 16.0 / 116;
constexpr double kLabInverseKnee = 6.0 / 29;

// Multiplies each component by to / from, so the white `from` lands on `to`; swapping the two
// undoes it. No component of `from` may be zero.
Vec3 Scale(const Vec3& v, const Vec3& to, const Vec3& from) {
    return {v.x * to.x / from.x, v.y * to.y / from.y, v.z * to.z / from.z};
}

// Below the threshold a straight line replaces the cube root; zero gives 16/116, so L comes out as
// 0. LabG switches at 6/29, the cube root of that threshold, so both change branch at the same
// point.
double LabF(double t) { return t < kLabEpsilon ? kLabKappa * t + kLabOffset : std::cbrt(t); }
double LabG(double x) { return x < kLabInverseKnee ? (x - kLabOffset) * 108.0 / 841 : x * x * x; }

int ClampByte(int v) { return std::clamp(v, 0, 255); }

// Clamps one linear channel to [0, 1] (raising the flag beyond the
// tolerance) and encodes it with the display's gamma.
int EncodeChannel(double linear, double gamma, bool& outOfGamut) {
    // The negated tests are true for NaN, which becomes 0 with the flag raised. A value of
    // -0.00005 also becomes 0 but lies inside the tolerance and raises nothing.
    if (!(linear >= 0)) {  // also catches NaN
        if (!(linear >= -kGamutTolerance)) outOfGamut = true;
        linear = 0;
    } else if (linear > 1) {
        if (linear > 1 + kGamutTolerance) outOfGamut = true;
        linear = 1;
    }
    // With gamma 2.2 a linear 0.5 becomes about 0.7297 * 255, stored as 186.
    const double v = std::clamp(std::pow(linear, 1 / gamma) * 255, 0.0, 255.0);
    return static_cast<int>(std::nearbyint(std::isnan(v) ? 0.0 : v));
}

Rgb EncodeRgb(const DisplayModel& d, const Vec3& xyz, bool& outOfGamut) {
    const Vec3 lin = MulMatrix3Vec(d.inverse, xyz);
    return {EncodeChannel(lin.x, d.gamma.x, outOfGamut), EncodeChannel(lin.y, d.gamma.y, outOfGamut),
            EncodeChannel(lin.z, d.gamma.z, outOfGamut)};
}

// Covers the default display only. Entry 255 is 1 whatever the gamma, so RGB white reproduces
// rgbWhite.
void FillLinearTable(ColorState& s) {
    const double gammas[3] = {s.display.gamma.x, s.display.gamma.y, s.display.gamma.z};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) s.linear[c][v] = std::pow(v / 255.0, gammas[c]);
}

void InitDefaultDisplay(DisplayModel& d) {
    d.matrix = kDefaultDisplayMatrix;
    d.inverse = InvertMatrix3(d.matrix);
    d.gamma = {kDefaultGamma, kDefaultGamma, kDefaultGamma};
    d.rgbWhite = MulMatrix3Vec(d.matrix, {1, 1, 1});
    d.viewWhite = kMonitorWhite;
    d.flareWhite = kMonitorWhite;
    d.LA = kMonitorLA;
    d.flare = kMonitorFlare;
    d.labWhite = kD50;
}

}  // namespace

// The order matters: the calibrated model copies the display before taking its own values, its
// camWhite needs calibratedConditions already filled, and the reset comes last because it rebuilds
// the monitor and print conditions from the display and print white set above.
ColorState::ColorState() {
    for (ViewingConditions* vc : {&monitor, &print, &calibratedConditions})
        InitViewingConditions(*vc, kSurroundAverage, kD50, kBackground, kStartLA, 0, 0, kD50);
    InitDefaultDisplay(display);
    display.labWhite = kDefaultPrintWhite;
    printWhite = kDefaultPrintWhite;
    // Until a monitor is calibrated its model renders like the default
    // display; the calibrated viewing conditions keep their start values.
    calibrated = display;
    calibrated.labWhite = kD50;
    calibrated.viewWhite = calibrated.flareWhite = kD50;
    calibrated.LA = kStartLA;
    calibrated.flare = 0;
    calibrated.camWhite = JAB_To_XYZ(calibratedConditions, {100, 0, 0});
    ResetViewingConditions(*this);
}

void ResetViewingConditions(ColorState& s) {
    DisplayModel& d = s.display;
    InitViewingConditions(s.monitor, kSurroundAverage, d.viewWhite, kBackground, d.LA, 0, d.flare, d.viewWhite);
    // Adaptation can be incomplete, so the XYZ that is neutral at J 100 need not equal the adopted
    // white. It is therefore computed with the inverse model, from the conditions built just
    // before.
    d.camWhite = JAB_To_XYZ(s.monitor, {100, 0, 0});
    // Must precede the print conditions, which take this white: (1.936, 2, 1.7734) becomes (0.968,
    // 1, 0.8867). Y must not be zero.
    s.printWhite = {s.printWhite.x / s.printWhite.y, 1, s.printWhite.z / s.printWhite.y};
    InitViewingConditions(s.print, kSurroundAverage, s.printWhite, kBackground, kPrintLA, 0, kPrintFlare, s.printWhite);
    d.printCamWhite = JAB_To_XYZ(s.print, {100, 0, 0});
    FillLinearTable(s);
}

void SetCalibratedMonitor(ColorState& s, const Vec3& red, const Vec3& green, const Vec3& blue, const Vec3& gamma,
                          const Vec3& viewWhite, const Vec3& flareWhite, double LA, double flare) {
    DisplayModel& d = s.calibrated;
    d.matrix = Mat3{{{red.x, green.x, blue.x}, {red.y, green.y, blue.y}, {red.z, green.z, blue.z}}};
    d.inverse = InvertMatrix3(d.matrix);
    d.gamma = gamma;
    d.labWhite = kD50;
    d.rgbWhite = MulMatrix3Vec(d.matrix, {1, 1, 1});
    d.viewWhite = viewWhite;
    d.flareWhite = flareWhite;
    d.LA = LA;
    d.flare = flare;
    InitViewingConditions(s.calibratedConditions, kSurroundAverage, viewWhite, kBackground, LA, 0, flare, flareWhite);
    d.camWhite = JAB_To_XYZ(s.calibratedConditions, {100, 0, 0});
}

Vec3 RGB_To_XYZ(const ColorState& s, int R, int G, int B) {
    const Vec3 lin{s.linear[0][ClampByte(R)], s.linear[1][ClampByte(G)], s.linear[2][ClampByte(B)]};
    return MulMatrix3Vec(s.display.matrix, lin);
}

Rgb XYZ_To_RGB(ColorState& s, const Vec3& xyz) { return EncodeRgb(s.display, xyz, s.outOfGamut); }

Lab XYZ_To_LAB(const ColorState& s, const Vec3& xyz) {
    const Vec3& n = s.display.labWhite;
    const double fx = LabF(xyz.x / n.x), fy = LabF(xyz.y / n.y), fz = LabF(xyz.z / n.z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Vec3 LAB_To_XYZ(const ColorState& s, const Lab& lab) {
    const Vec3& n = s.display.labWhite;
    const double fy = (lab.L + 16) / 116;
    return {n.x * LabG(fy + lab.a / 500), n.y * LabG(fy), n.z * LabG(fy - lab.b / 200)};
}

Jab RGB_To_JAB(const ColorState& s, int R, int G, int B) {
    const Vec3 xyz = Scale(RGB_To_XYZ(s, R, G, B), s.display.camWhite, s.display.rgbWhite);
    return XYZ_To_JAB(s.monitor, xyz);
}

Rgb JAB_To_RGB(ColorState& s, const Jab& jab) {
    // At J 0 the chroma divisor in JAB_To_XYZ drops to its floor of 1e-6, so a small ac would give
    // a huge s; at J 0.01 it stays near 0.1.
    const Vec3 xyz = JAB_To_XYZ(s.monitor, {std::max(jab.J, kMinDisplayJ), jab.ac, jab.bc});
    return XYZ_To_RGB(s, Scale(xyz, s.display.rgbWhite, s.display.camWhite));
}

Lab RGB_To_LAB(const ColorState& s, int R, int G, int B) { return XYZ_To_LAB(s, RGB_To_XYZ(s, R, G, B)); }

Rgb LAB_To_RGB(ColorState& s, const Lab& lab) { return XYZ_To_RGB(s, LAB_To_XYZ(s, lab)); }

Jab XYZ_To_PrintJAB(const ColorState& s, const Vec3& xyz) {
    return XYZ_To_JAB(s.print, Scale(xyz, s.display.printCamWhite, s.display.labWhite));
}

Jab LAB_To_JAB(const ColorState& s, const Lab& lab) { return XYZ_To_PrintJAB(s, LAB_To_XYZ(s, lab)); }

Lab JAB_To_LAB(const ColorState& s, const Jab& jab) {
    const Vec3 xyz = JAB_To_XYZ(s.print, jab);
    return XYZ_To_LAB(s, Scale(xyz, s.display.labWhite, s.display.printCamWhite));
}

// ac 90 and J 75 give u = 0.5 and w = 0.5. The clamp loses information: ac 200 gives 1 and returns
// as 180.
Cxyz JAB_To_CXYZ(const Jab& jab) {
    auto unit = [](double v) { return std::clamp(v, -1.0, 1.0); };
    return {unit(jab.ac / kCubeChroma), unit(jab.bc / kCubeChroma), unit((jab.J - kCubeLightness) / kCubeLightness)};
}

Jab CXYZ_To_JAB(const Cxyz& c) { return {kCubeLightness * c.w + kCubeLightness, kCubeChroma * c.u, kCubeChroma * c.v}; }

// The result is not clamped, so the offset may push u or v of a colour near the edge outside
// -1..1.
Cxyz ApplyBlackOffset(const ColorState& s, const Cxyz& c) {
    const double share = 0.5 * (1 - c.w);
    return {c.u + s.blackOffset.x * share, c.v + s.blackOffset.y * share, c.w};
}

Vec3 CXYZ_To_XYZ(const ColorState& s, const Cxyz& c) {
    const Vec3 xyz = JAB_To_XYZ(s.print, CXYZ_To_JAB(c));
    return Scale(xyz, s.display.labWhite, s.display.printCamWhite);
}

Vec3 CXYZ_To_PrintXYZ(const ColorState& s, const Cxyz& c) { return CXYZ_To_XYZ(s, ApplyBlackOffset(s, c)); }

// Clamps to the cube first, then shifts by the black offset. J is floored afterwards because w =
// -1 turns back into J 0.
Rgb JAB_To_CalibratedRGB(ColorState& s, const Jab& jab) {
    Jab p = CXYZ_To_JAB(ApplyBlackOffset(s, JAB_To_CXYZ(jab)));
    p.J = std::max(p.J, kMinDisplayJ);
    return EncodeRgb(s.calibrated, JAB_To_XYZ(s.calibratedConditions, p), s.outOfGamut);
}

// The top byte is ignored: 0x00FF8040 gives r 64, g 128, b 255.
Rgb ColorToRGB(std::uint32_t colour) {
    return {int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)};
}

}  // namespace nj4
