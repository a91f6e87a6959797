// `novajet4 inspect R G B [--profile FILE]`: every stage of the separation of
// one RGB colour, as the GMA editor's inspector shows it.
#include <cstdio>
#include <memory>
#include <optional>

#include "Drivers/Gamut/profile/ink_processing.h"
#include "Drivers/Gamut/profile/profile_search.h"
#include "Drivers/Gamut/profile/profile_state.h"
#include "Drivers/Gamut/source_gamut.h"
#include "command.h"
#include "platform/system.h"
#include "profile_info.h"

namespace nj4::cli {

namespace {

const char* kUsage =
    "usage: novajet4 inspect R G B [--profile FILE]\n"
    "\n"
    "Shows the separation of one colour stage by stage: JAB, after the gamut mapping, CXYZ, print XYZ\n"
    "and Lab, the ink table's inks, after black generation and the ink limit, and the row bytes after\n"
    "the ink curves. Without --profile the saved settings' profile, gamut mapping and black generation\n"
    "are used; with --profile the profile's own default gamut mapping and black generation.\n";

constexpr const char* kInkNames[6] = {"Black", "Cyan", "Magenta", "Yellow", "Orange", "Green"};

int usage(const std::string& message)
{
    if (!message.empty())
        std::fprintf(stderr, "novajet4 inspect: %s\n\n", message.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

std::optional<int> parseByte(const std::string& text)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 255)
        return std::nullopt;
    return static_cast<int>(v);
}

void printTriple(const char* label, double a, double b, double c)
{
    std::printf("%s: %.2f , %.2f , %.2f\n", label, a, b, c);
}

// The black-generation block a profile brings when it is chosen.
UcrSettings profileUcr(const std::filesystem::path& profile, const UcrSettings& current)
{
    const ProfileSearchInfo info = ReadProfileSearchInfo(profile, current);
    UcrSettings u = current;
    u.X1 = info.ucrX1;
    u.Y1 = info.ucrY1;
    u.X2 = info.ucrX2;
    u.Y2 = info.ucrY2;
    u.MaxInk = info.ucrMaxInk;
    return u;
}

int runInspect(const std::vector<std::string>& args)
{
    std::optional<int> rgb[3];
    std::optional<std::string> profileArg;
    int positional = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help") {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        if (args[i] == "--profile") {
            if (i + 1 >= args.size())
                return usage("missing file after --profile");
            profileArg = args[++i];
        } else if (positional < 3) {
            rgb[positional] = parseByte(args[i]);
            if (!rgb[positional])
                return usage("colour values are whole numbers 0..255, not '" + args[i] + "'");
            ++positional;
        } else {
            return usage("unexpected argument '" + args[i] + "'");
        }
    }
    if (positional != 3)
        return usage("three colour values R G B are needed");
    const int R = *rgb[0], G = *rgb[1], B = *rgb[2];

    const StoredSettings settings = readStoredSettings();
    auto core = std::make_unique<ColourCore>();
    BuildSourceGamut(core->colour, core->gamut);
    ProfileState profile;
    const std::string name = profileArg ? *profileArg : settings.profileName;
    try {
        LoadProfile(profile, *core, name, true, 0.0, platform::hostProgramFolder());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 inspect: cannot load the profile %s: %s\n", name.c_str(), e.what());
        return kExitUsage;
    }
    if (!core->inks.valid)
        std::fprintf(stderr, "novajet4 inspect: no valid ink table for the profile '%s'; every ink amount is 0\n",
                     name.c_str());
    if (!profileArg && settings.haveGma)
        ApplyGmaSettings(*core, settings.gma);
    else
        ApplyGmaSettings(*core, core->gma.working);
    profile.ucr = profileArg ? profileUcr(profile.file, settings.ucr) : settings.ucr;

    // 1-3: the colour through the appearance model and the gamut mapping.
    std::printf("RGB  : %d , %d , %d\n", R, G, B);
    std::printf("RGB/4: %d , %d , %d\n", R / 4, G / 4, B / 4);
    Jab jab = RGB_To_JAB(core->colour, R, G, B);
    printTriple("JAB  ", jab.J, jab.ac, jab.bc);
    ApplyGma(core->gma, core->gamut, jab);
    printTriple("JAB<-", jab.J, jab.ac, jab.bc);
    const Cxyz cxyz = JAB_To_CXYZ(jab);
    printTriple("CXYZ ", cxyz.u, cxyz.v, cxyz.w);
    const Vec3 xyz = CXYZ_To_PrintXYZ(core->colour, cxyz);
    printTriple("XYZ  ", xyz.x, xyz.y, xyz.z);
    const Lab lab = XYZ_To_LAB(core->colour, xyz);
    printTriple("LAB  ", lab.L, lab.a, lab.b);

    // 4-5: the ink table, black generation and the ink limit.
    const Inks inks = LookupInks(core->inks, cxyz);
    int K = inks[0], C = inks[1], M = inks[2], Y = inks[3], e4 = inks[4], e5 = inks[5];
    std::printf("INK     : %d , %d , %d , %d , %d , %d\n", K, C, M, Y, e4, e5);
    GenerateBlack(profile.curves, profile.ucr, C, M, Y, K);
    std::printf("INK-BG: %d , %d , %d , %d\n", K, C, M, Y);
    LimitTotalInk(profile.ucr, C, M, Y, K, e4, e5);
    std::printf("INK-LM: %d , %d , %d , %d , %d , %d\n", K, C, M, Y, e4, e5);

    // 6: the ink bars.
    const int amounts[6] = {K, C, M, Y, e4, e5};
    for (int n = 0; n < 6; ++n)
        std::printf("%-8s %3d %s\n", kInkNames[n], amounts[n], std::string(amounts[n] / 8, '#').c_str());

    // 7: the values in hex with the colour value, then the row bytes.
    const int colourValue = R | (G << 8) | (B << 16);
    std::printf("%02X,%02X,%02X,%02X,%02X,%02X,C,0,0,0,%d\n", K, C, M, Y, e4, e5, colourValue);
    int rK = 255 - K, rC = 255 - C, rM = 255 - M, rY = 255 - Y, r4 = 255 - e4, r5 = 255 - e5, r6 = 255, r7 = 255;
    ApplyInkCurves(profile.curves, rC, rM, rY, rK, r4, r5, r6, r7);
    std::printf("INK-RW: %d , %d , %d , %d , %d , %d\n", 255 - rK, 255 - rC, 255 - rM, 255 - rY, 255 - r4, 255 - r5);
    return kExitOk;
}

}  // namespace

NJ4_COMMAND(inspect, "every stage of the separation of one colour", runInspect);

}  // namespace nj4::cli
