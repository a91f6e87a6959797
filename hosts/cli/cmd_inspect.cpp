// `novajet4 inspect R G B [--profile FILE]`: every stage of the separation of
// one RGB colour, as the GMA editor's inspector shows it.
#include <cstdio>
#include <memory>
#include <optional>

#include "Drivers/Gamut/profile/color_inspector.h"
#include "Drivers/Gamut/profile/profile_search.h"
#include "Drivers/Gamut/profile/profile_state.h"
#include "Drivers/Gamut/profile/settings_gma.h"
#include "Drivers/Gamut/source_gamut.h"
#include "Drivers/separation/separation_switches.h"
#include "command.h"
#include "hosts/cli/option_reader.h"
#include "platform/system.h"
#include "profile_info.h"

namespace nj4::cli {

namespace {

// Takes one RGB colour through the separation and prints the stages as text. runInspect reads the
// arguments, the stored settings and the environment switches, then prepares a ColourCore and a
// ProfileState in a fixed order: source gamut, profile, gamut mapping, black generation. Only then
// does InspectColor compute the lines and ink bars. With --profile, mapping and black generation
// come from that profile; without it the stored settings take precedence.
const char* kUsage =
    "usage: novajet4 inspect R G B [--profile FILE]\n"
    "\n"
    "Shows the separation of one colour as a job does it, stage by stage: JAB, after the gamut mapping,\n"
    "CXYZ, print XYZ and Lab, the ink table's inks, after black generation and the ink limit, and the\n"
    "row bytes after the ink curves. Without --profile the current settings' profile, gamut mapping and\n"
    "black generation are used; with --profile the profile as choosing it would set them (its section\n"
    "GAM_0 and its black generation). The switches of OSTRANDRIP_SWITCHES apply as in a job\n"
    "(disable-gma skips the gamut mapping).\n";

// An empty message prints the help text alone.
int usage(const std::string& message) {
    if (!message.empty()) std::fprintf(stderr, "novajet4 inspect: %s\n\n", message.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

// The black-generation block a profile brings when it is chosen.
UcrSettings profileUcr(const std::filesystem::path& profile, const UcrSettings& current) {
    // Starts from a copy of the current block, so fields other than the five set here keep their
    // present values.
    const ProfileSearchInfo info = ReadProfileSearchInfo(profile, current);
    UcrSettings u = current;
    u.X1 = info.ucrX1;
    u.Y1 = info.ucrY1;
    u.X2 = info.ucrX2;
    u.Y2 = info.ucrY2;
    u.MaxInk = info.ucrMaxInk;
    return u;
}

// Lists the active switches separated by commas, for example "disable-gma, disable-cached-lut", or
// "none" when there is nothing to list. Unknown names are included, so a misspelt switch shows up
// in the output.
std::string describeSwitches(const ParsedSwitches& parsed) {
    const SeparationSwitches& s = parsed.switches;
    std::string text;
    auto add = [&](const std::string& item) { text += (text.empty() ? "" : ", ") + item; };
    if (s.UseDefaultSeparation) add("default-profile");
    if (s.ForceGmaOff) add("disable-gma");
    if (s.NoTableCache) add("disable-cached-lut");
    if (s.DebugPrintMode) add("debug-print-mode=" + std::to_string(s.DebugPrintMode));
    for (const auto& u : parsed.unknown) add("unknown '" + u + "' (ignored)");
    return text.empty() ? "none" : text;
}

int runInspect(const std::vector<std::string>& args) {
    std::optional<int> rgb[3];
    std::optional<std::string> profileArg;
    int positional = 0;
    OptionReader in(args);
    while (in.next()) {
        if (in.is("--help")) {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        if (in.is("--profile")) {
            profileArg = in.value();
            if (!profileArg) return usage("missing file after --profile");
        } else if (positional < 3) {
            // Any other word counts as a colour value while fewer than three have been read, so
            // "-5" or a misspelt option is refused by this range test. The positional test before
            // it also keeps the index into rgb within 0..2.
            const auto v = wholeNumber(in.arg(), 0, 255);
            if (!v) return usage("colour values are whole numbers 0..255, not '" + in.arg() + "'");
            rgb[positional++] = int(*v);
        } else {
            return usage("unexpected argument '" + in.arg() + "'");
        }
    }
    // All three optionals are filled once this test has passed, which is what allows them to be
    // dereferenced below.
    if (positional != 3) return usage("three colour values R G B are needed");
    const int R = *rgb[0], G = *rgb[1], B = *rgb[2];

    const StoredSettings settings = readStoredSettings();
    const ParsedSwitches switches = switchesFromEnvironment();
    auto core = std::make_unique<ColourCore>();
    BuildSourceGamut(core->colour, core->gamut);
    ProfileState profile;
    // A profile named on the command line goes before the stored one. The stored name may be
    // empty; the run then goes on with a notice.
    const std::string name = profileArg ? *profileArg : settings.profileName;
    try {
        LoadProfile(profile, *core, name, true, 0.0, platform::hostProgramFolder());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "novajet4 inspect: cannot load the profile %s: %s\n", name.c_str(), e.what());
        return kExitUsage;
    }
    // Neither notice ends the run: the stages are still printed, and the notice explains ink
    // amounts of 0.
    if (name.empty())
        std::fprintf(stderr,
                     "novajet4 inspect: no profile chosen; give --profile or choose one with settings profile\n");
    else if (!core->inks.valid)
        std::fprintf(stderr, "novajet4 inspect: no valid ink table for the profile '%s'; every ink amount is 0\n",
                     name.c_str());
    // The gamut mapping a job takes: the settings record's, or what choosing
    // the profile puts there (its settings section).
    GmaSettings gma = settings.gma;
    // The stored mapping is used only without --profile and when the settings hold one. In the
    // other cases the profile's section is read into gma, which starts as a copy of the stored
    // values.
    const bool fromSettings = !profileArg && settings.haveGma;
    if (!fromSettings) LoadSettingsGma(profile.file, gma);
    // This comes after the section is read, so that the switch wins over either source, and before
    // ApplyGmaSettings, so that the core receives the disabled state.
    if (switches.switches.ForceGmaOff) gma.disabled = 1;
    ApplyGmaSettings(*core, gma);
    // The same choice for black generation: the profile's own values with --profile, the stored
    // ones without.
    profile.ucr = profileArg ? profileUcr(profile.file, settings.ucr) : settings.ucr;

    std::printf("Profile : %s (%s)\n", profile.file.string().c_str(),
                profileArg ? "--profile" : "the current settings");
    std::printf("GMA     : \"%s\", intent %d (%s), method %d, %s%s\n", gma.description.str().c_str(), gma.intent,
                GmaIntentName(gma.intent), gma.method,
                (fromSettings ? std::string("the settings record's")
                              : "section " + std::string(kSettingsGmaSection) + " of the profile")
                    .c_str(),
                gma.disabled ? "; disabled" : "");
    std::printf("Switches: %s\n", describeSwitches(switches).c_str());
    if (switches.switches.UseDefaultSeparation)
        std::printf(
            "          (default-profile: a job separates without the profile; the stages below are the profile's)\n");

    const InspectorResult result = InspectColor(*core, profile, R, G, B, InspectMapping::AsJob);
    for (std::size_t n = 0; n < result.lines.size(); ++n) {
        std::printf("%s\n", result.lines[n].c_str());
        // The bars belong after one particular line of the report, so they are printed from inside
        // this loop once its index reaches barsAfterLine.
        if (n != result.barsAfterLine) continue;
        // Each '#' stands for 8 units, rounded down: a value of 200 draws 25 of them, and one
        // below 8 draws none, though its number is still printed.
        for (int ink = 0; ink < 6; ++ink)
            std::printf("%-8s %3d %s\n", kInspectorInkNames[ink], result.bars[ink],
                        std::string(result.bars[ink] / 8, '#').c_str());
    }
    return kExitOk;
}

}  // namespace

NJ4_COMMAND(inspect, "every stage of the separation of one colour", runInspect);

}  // namespace nj4::cli
