// The loaded printer profile: its curves, the working black-generation block
// and whether a profile is loaded. The colour side of the profile (gamut,
// whites, GMA section, ink table) lives in the colour core.
#pragma once

#include <filesystem>
#include <string>

#include "Drivers/Gamut/gamut_transform.h"
#include "Drivers/Gamut/profile/ink_curves.h"
#include "Drivers/Gamut/profile/black_gen_presets.h"
#include "Drivers/Gamut/profile/ucr_settings.h"

namespace nj4 {

struct ProfileState {
    ProfileCurves curves;
    UcrSettings ucr = kInitialWorkingUcr;  // the working black-generation and ink-limit block
    bool ProfileLoaded = false;
    std::filesystem::path file;  // the resolved profile file of the last load
    // Why the profile's ink table could not be used at the last load (empty
    // when it loaded or there is none); the colours then come without it.
    std::string inkTableProblem;
};

// Frees the ink table; resolves a bare name into the host program's
// "Profiles" folder; loads the profile's colour side (LoadProfileGma), its
// curves with `gamma` (0 keeps the profile's ink curves) and, when asked, its
// ink table. A missing profile or ink table is no error: the curves keep
// their defaults and no table is loaded. An ink table that exists but does
// not load leaves none and says why in `inkTableProblem`. A damaged gamut
// boundary throws (from LoadProfileGma).
void LoadProfile(ProfileState& profile, ColourCore& core, const std::string& name, bool withLookupTable, double gamma,
                 const std::filesystem::path& hostProgramFolder);

// Frees the ink table and the curves; ProfileLoaded = false.
void UnloadProfile(ProfileState& profile, ColourCore& core);

// Copies a GMA record into the working record and rebuilds the adjusted
// source gamut ("applies" the settings).
void ApplyGmaSettings(ColourCore& core, const GmaSettings& settings);

}  // namespace nj4
