/*
 * Copies settings out of a printer profile into the record and the working black-generation group.
 * FindClosestProfile describes the current settings as a wanted profile, searches the folder for
 * the best match and hands it to ApplyProfile, then loads its GMA section.
 */
#include "Drivers/plugin/profile_choice.h"

#include "Drivers/Gamut/profile_keys.h"
#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/Gamut/profile/profile_search.h"
#include "Drivers/plugin/settings_record.h"

namespace nj4 {

void ApplyProfile(PluginDataRecord& d, UcrSettings& workingUcr, const std::string& path) {
    // Read before anything is assigned, so a read that throws leaves the record as it was.
    const ProfileSearchInfo info = ReadProfileSearchInfo(path, workingUcr);
    d.ProfileName.set(path);
    workingUcr.X1 = info.ucrX1;
    workingUcr.Y1 = info.ucrY1;
    workingUcr.X2 = info.ucrX2;
    workingUcr.Y2 = info.ucrY2;
    workingUcr.MaxInk = info.ucrMaxInk;
    d.Ucr = workingUcr;
    d.XResolution = info.xResolution;
    d.YResolution = info.yResolution;
    SetInkSetByName(d, info.inkSetName);
    // Comes after the two resolutions because a named mode replaces them with its own; only the
    // custom mode leaves the profile's values standing.
    SetPrintMode(d, info.outputCategory);
}

std::filesystem::path FindClosestProfile(PluginDataRecord& d, UcrSettings& workingUcr,
                                         const std::filesystem::path& profilesFolder,
                                         const std::filesystem::path& hostProgramFolder) {
    const auto current = ResolveProfilePath(d.ProfileName.str(), hostProgramFolder);
    const ProfileSearchInfo wanted =
        WantedProfileRecord(ReadProfileSearchInfo(current, workingUcr), d.InkSet,
                            std::string(InkSetName(d.InkSet)).substr(0, 20), d.XResolution);
    const BestProfile best = FindBestProfile(wanted, profilesFolder, workingUcr);
    if (best.path.empty()) return {};
    ApplyProfile(d, workingUcr, best.path.string());
    LoadGmaSection(d.Gma, profile_keys::kSettingsGmaSection, best.path);
    return best.path;
}

}  // namespace nj4
