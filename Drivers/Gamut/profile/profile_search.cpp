/*
 * Ranks the profiles of a folder by how closely their recorded search fields fit a wanted record.
 * FindBestProfile turns each .icc file into a ProfileSearchInfo with ReadProfileSearchInfo and
 * scores it with ProfileMatchScore, normally against what WantedProfileRecord made. Nothing is
 * kept between calls, so a search opens the profile files again.
 */
#include "Drivers/Gamut/profile/profile_search.h"
#include "Drivers/Gamut/profile_keys.h"

#include <cctype>
#include <cstdlib>
#include <system_error>

#include "Drivers/Gamut/profile/profile_ini.h"

namespace nj4 {

namespace {

using namespace profile_keys;
constexpr int kResolutionTolerance = 20;

// Both stored values and defaults are cut to the field length, so two texts that differ only after
// that point compare as equal.
std::string field(const platform::IniFile& ini, const char* section, const char* key, const std::string& def) {
    return ReadProfileString(ini, section, key, def).substr(0, kSearchFieldLength);
}

bool isProfileFile(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // tolower is undefined for negative char values, hence the cast to unsigned char first; ".ICC"
    // passes as well as ".icc".
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".icc";
}

}  // namespace

ProfileSearchInfo ReadProfileSearchInfo(const std::filesystem::path& profile, const UcrSettings& current) {
    const platform::IniFile ini = OpenProfileIni(profile);
    ProfileSearchInfo s;
    s.profileCategory = field(ini, kSearchSection, kProfileCategory, "");
    // Any nonzero number means generic, and so does a missing key.
    s.genericProfile = ReadProfileInteger(ini, kSearchSection, kGenericProfile, 1) != 0;
    s.printerCategory = field(ini, kSearchSection, kPrinterCategory, "");
    s.inkSetName = field(ini, kSearchSection, kSearchInkSet, "");
    s.inkCategory = field(ini, kSearchSection, kInkCategory, "");
    s.mediaCategory = field(ini, kSearchSection, kMediaCategory, "");
    s.outputCategory = field(ini, kSearchSection, kOutputCategory, "CUSTOM");
    s.xResolution = static_cast<std::int32_t>(ReadProfileInteger(ini, kPrintedSection, kXResolution, 1));
    // The file is asked for an X resolution alone; Y follows it.
    s.yResolution = s.xResolution;
    s.ucrX1 = static_cast<float>(ReadProfileDouble(ini, kPrintedSection, kUcrX1, current.X1));
    s.ucrY1 = static_cast<float>(ReadProfileDouble(ini, kPrintedSection, kUcrY1, current.Y1));
    s.ucrX2 = static_cast<float>(ReadProfileDouble(ini, kPrintedSection, kUcrX2, current.X2));
    s.ucrY2 = static_cast<float>(ReadProfileDouble(ini, kPrintedSection, kUcrY2, current.Y2));
    s.ucrMaxInk = static_cast<std::int32_t>(ReadProfileInteger(ini, kPrintedSection, kUcrMaxInk, current.MaxInk));
    s.ucrMode = static_cast<std::int32_t>(ReadProfileInteger(ini, kPrintedSection, kUcrMode, current.Mode));
    s.inkSet = static_cast<std::int32_t>(ReadProfileInteger(ini, kPrintedSection, kInkSetIndex, 0));
    return s;
}

// The first criterion that differs fixes the score, so later matches cannot make up for it: same
// categories and ink set, 600 against 610 dpi, but another ink category gives 2. The ink set name,
// generic flag and UCR values do not count.
int ProfileMatchScore(const ProfileSearchInfo& w, const ProfileSearchInfo& c) {
    if (w.profileCategory != c.profileCategory || w.printerCategory != c.printerCategory) return -1;
    if (w.inkSet != c.inkSet) return 0;
    // Widened before subtracting so that extreme values read from a file cannot overflow. A
    // difference of 19 passes, 20 stops here.
    if (std::llabs(static_cast<long long>(w.xResolution) - c.xResolution) >= kResolutionTolerance) return 1;
    if (w.inkCategory != c.inkCategory) return 2;
    if (w.mediaCategory != c.mediaCategory) return 3;
    if (w.outputCategory != c.outputCategory) return 4;
    return 5;
}

// Works on its own copy of the record. Ink, media and output categories stay those of the current
// profile and decide between scores 2 and 5.
ProfileSearchInfo WantedProfileRecord(ProfileSearchInfo current, int inkSet, const std::string& inkSetName,
                                      int resolution) {
    current.profileCategory = kWantedProfileCategory;
    current.printerCategory = kWantedPrinterCategory;
    current.inkSetName = inkSetName.substr(0, kSearchFieldLength);
    current.inkSet = inkSet;
    current.xResolution = current.yResolution = resolution;
    return current;
}

BestProfile FindBestProfile(const ProfileSearchInfo& wanted, const std::filesystem::path& profilesFolder,
                            const UcrSettings& current) {
    BestProfile best;
    std::error_code ec;
    // The error_code forms do not throw: a folder that cannot be opened ends the loop at once and
    // gives an empty path with score -1.
    for (std::filesystem::directory_iterator it(profilesFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isProfileFile(it->path()) || !it->is_regular_file(ec)) continue;
        const int score = ProfileMatchScore(wanted, ReadProfileSearchInfo(it->path(), current));
        // The empty-path test lets the first profile in even at -1, so a path alone does not prove
        // a fit; the caller has to look at the score.
        if (best.path.empty() || score > best.score) best = {it->path(), score};
    }
    return best;
}

}  // namespace nj4
