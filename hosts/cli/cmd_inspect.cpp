// `novajet4 inspect R G B [--profile FILE]`: every stage of the separation of
// one RGB colour, as the GMA editor's inspector shows it.
#include <cstdio>
#include <memory>
#include <optional>

#include "Drivers/Gamut/profile/color_inspector.h"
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

    const InspectorResult result = InspectColor(*core, profile, R, G, B);
    for (std::size_t n = 0; n < result.lines.size(); ++n) {
        std::printf("%s\n", result.lines[n].c_str());
        if (n != result.barsAfterLine)
            continue;
        for (int ink = 0; ink < 6; ++ink)
            std::printf("%-8s %3d %s\n", kInspectorInkNames[ink], result.bars[ink],
                        std::string(result.bars[ink] / 8, '#').c_str());
    }
    return kExitOk;
}

}  // namespace

NJ4_COMMAND(inspect, "every stage of the separation of one colour", runInspect);

}  // namespace nj4::cli
