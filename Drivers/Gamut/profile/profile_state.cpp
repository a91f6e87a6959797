/*
 * Loads a printer profile into two objects: curves, file and status go to ProfileState, the gamut
 * side and the ink table to the ColourCore. The old ink table is freed before anything else, so
 * one profile's table is not left beside another's data.
 */
#include "Drivers/Gamut/profile/profile_state.h"

#include <system_error>

#include "Drivers/Gamut/profile/profile_build_id.h"
#include "Drivers/Gamut/profile/profile_paths.h"
#include "platform/ini.h"

namespace nj4 {

void LoadProfile(ProfileState& profile, ColourCore& core, const std::string& name, bool withLookupTable, double gamma,
                 const std::filesystem::path& hostProgramFolder) {
    FreeInkTable(core.inks);
    profile.inkTableProblem.clear();
    const std::filesystem::path file = ResolveProfilePath(name, hostProgramFolder);
    profile.file = file;
    LoadProfileGma(core, file);
    LoadProfileCurves(profile.curves, file, gamma);
    if (withLookupTable) {
        const std::filesystem::path table = InkTablePathForProfile(file);
        std::error_code ec;
        if (!table.empty() && std::filesystem::exists(table, ec)) {
            try {
                LoadInkTable(core.inks, table);
            } catch (const std::exception& e) {
                FreeInkTable(core.inks);  // a table that does not load leaves none
                profile.inkTableProblem = e.what();
            }
            // An incomplete table stays in core.inks with valid false; it is reported here and
            // still goes through the build check.
            if (core.inks.loaded && !core.inks.valid)
                profile.inkTableProblem = table.string() + " is not a whole ink table (cut short, or of another kind)";
            if (core.inks.loaded) {
                try {
                    CheckSameBuild(file, ProfileBuildId(platform::IniFile(file)), table,
                                   InkTableBuildId(core.inks.header));
                } catch (...) {
                    // Unlike a failed load, a build mismatch reaches the caller. The table is
                    // freed first so that none from another build stays behind, and the line
                    // setting ProfileLoaded is skipped.
                    FreeInkTable(core.inks);
                    throw;
                }
            }
        }
    }
    profile.ProfileLoaded = true;
}

void UnloadProfile(ProfileState& profile, ColourCore& core) {
    FreeInkTable(core.inks);
    profile.curves = ProfileCurves{};
    profile.ProfileLoaded = false;
}

void ApplyGmaSettings(ColourCore& core, const GmaSettings& settings) {
    // The record must be in place first, since the adjustment works from core.gma.
    core.gma.working = settings;
    AdjustSourceGamut(core.gma, core.gamut);
}

}  // namespace nj4
