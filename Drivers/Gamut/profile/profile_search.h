// What a profile was made for (its "Search Info" and "PrintedSettings"), how
// well it fits what is wanted, and the best profile of a folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "Drivers/Gamut/profile/ucr_settings.h"

namespace nj4 {

inline constexpr std::size_t kSearchFieldLength = 20;

struct ProfileSearchInfo {
    std::string profileCategory;
    bool genericProfile = true;
    std::string printerCategory;
    std::string inkSetName;
    std::string inkCategory;
    std::string mediaCategory;
    std::string outputCategory = "CUSTOM";
    std::int32_t xResolution = 1;
    std::int32_t yResolution = 1;
    float ucrX1 = 0, ucrY1 = 0, ucrX2 = 1, ucrY2 = 1;
    std::int32_t ucrMaxInk = 0;
    std::int32_t ucrMode = 0;
    std::int32_t inkSet = 0;
};

// Reads the search record of a profile file; every missing key takes its
// default, the UCR values default to `current`. A missing file gives the
// defaults.
ProfileSearchInfo ReadProfileSearchInfo(const std::filesystem::path& profile, const UcrSettings& current);

// -1 .. 5: how far down the list of criteria the candidate matches the wanted
// record (categories, ink set, resolution within 20, ink, media, output).
int ProfileMatchScore(const ProfileSearchInfo& wanted, const ProfileSearchInfo& candidate);

inline constexpr const char* kWantedProfileCategory = "CLR";
inline constexpr const char* kWantedPrinterCategory = "Novajet_4";

// The record a search for the current settings wants: the current profile's
// own record with category "CLR", printer "Novajet_4", the settings' ink set
// (index and name, cut to 20 characters) and resolution.
ProfileSearchInfo WantedProfileRecord(ProfileSearchInfo current, int inkSet, const std::string& inkSetName,
                                      int resolution);

struct BestProfile {
    std::filesystem::path path;  // empty when the folder holds no profile
    int score = -1;
};

// Every "*.icc" of `profilesFolder` in the order the file system lists them;
// the first becomes the best, a later one replaces it only with a strictly
// higher score.
BestProfile FindBestProfile(const ProfileSearchInfo& wanted, const std::filesystem::path& profilesFolder,
                            const UcrSettings& current);

}  // namespace nj4
