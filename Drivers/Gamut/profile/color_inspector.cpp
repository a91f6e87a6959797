/*
 * Follows one RGB colour through the separation and writes text after each stage. The colour core
 * supplies the mapping and the ink table, the profile supplies the curves and the black-generation
 * block. The stages work in place on the same few variables, so a line shows its stage only if it
 * is formatted before the next call.
 */
#include "Drivers/Gamut/profile/color_inspector.h"

#include <cstdarg>
#include <cstdio>

#include "Drivers/Gamut/profile/ink_processing.h"

namespace nj4 {

namespace {

// The result is cut to 255 characters; vsnprintf still terminates the buffer.
std::string format(const char* fmt, ...) {
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

std::string triple(const char* label, double a, double b, double c) {
    return format("%s: %.2f , %.2f , %.2f", label, a, b, c);
}

}  // namespace

InspectorResult InspectColor(const ColourCore& core, const ProfileState& profile, int R, int G, int B,
                             InspectMapping mapping) {
    InspectorResult r;
    auto& out = r.lines;
    out.push_back(format("RGB  : %d , %d , %d", R, G, B));
    out.push_back(format("RGB/4: %d , %d , %d", R / 4, G / 4, B / 4));
    Jab jab = RGB_To_JAB(core.colour, R, G, B);
    out.push_back(triple("JAB  ", jab.J, jab.ac, jab.bc));
    // Under AsJob with a disabled record jab stays untouched, so the JAB<- line repeats the JAB
    // values.
    if (mapping == InspectMapping::Always || !core.gma.working.disabled) ApplyGma(core.gma, core.gamut, jab);
    out.push_back(triple("JAB<-", jab.J, jab.ac, jab.bc));
    const Cxyz cxyz = JAB_To_CXYZ(jab);
    out.push_back(triple("CXYZ ", cxyz.u, cxyz.v, cxyz.w));
    const Vec3 xyz = CXYZ_To_PrintXYZ(core.colour, cxyz);
    out.push_back(triple("XYZ  ", xyz.x, xyz.y, xyz.z));
    const Lab lab = XYZ_To_LAB(core.colour, xyz);
    out.push_back(triple("LAB  ", lab.L, lab.a, lab.b));

    const Inks inks = LookupInks(core.inks, cxyz);
    // The lookup delivers black first, while the functions below take C, M, Y, K.
    int K = inks[0], C = inks[1], M = inks[2], Y = inks[3], e4 = inks[4], e5 = inks[5];
    out.push_back(format("INK     : %d , %d , %d , %d , %d , %d", K, C, M, Y, e4, e5));
    GenerateBlack(profile.curves, profile.ucr, C, M, Y, K);
    out.push_back(format("INK-BG: %d , %d , %d , %d", K, C, M, Y));
    LimitTotalInk(profile.ucr, C, M, Y, K, e4, e5);
    out.push_back(format("INK-LM: %d , %d , %d , %d , %d , %d", K, C, M, Y, e4, e5));
    r.bars = {K, C, M, Y, e4, e5};
    r.barsAfterLine = out.size() - 1;

    // For example, 255, 128, 0 gives 255 + 128 * 256 = 33023.
    const int colourValue = R | (G << 8) | (B << 16);  // the system colour value, red in the low byte
    out.push_back(format("%.2X,%.2X,%.2X,%.2X,%.2X,%.2X,C,0,0,0,%d", K, C, M, Y, e4, e5, colourValue));
    // The ink curves read row bytes, where 0 is full ink, so amounts are inverted here and turned
    // back for printing. Channels 6 and 7 go in as 255, no ink, and are not printed.
    int rK = 255 - K, rC = 255 - C, rM = 255 - M, rY = 255 - Y, r4 = 255 - e4, r5 = 255 - e5, r6 = 255, r7 = 255;
    ApplyInkCurves(profile.curves, rC, rM, rY, rK, r4, r5, r6, r7);
    out.push_back(
        format("INK-RW: %d , %d , %d , %d , %d , %d", 255 - rK, 255 - rC, 255 - rM, 255 - rY, 255 - r4, 255 - r5));
    return r;
}

}  // namespace nj4
