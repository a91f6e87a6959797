/*
 * Settles which profile file a job uses and reads the black-generation values that go with it. A
 * named profile is resolved to a file, by its plain name or its PPD keyword; otherwise a search
 * record is built from the job's settings and matched against the profiles folder. The settings
 * record is only read here; writing the result into it is left to applyProfile.
 */
#include "profile_choice.h"

#include <stdexcept>

#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/Gamut/profile/profile_search.h"
#include "hosts/loader/ucr_record.h"
#include "ppd_profile_choices.h"

namespace nj4::cups {

namespace {

constexpr const char* kProfileCategory = "CLR";
constexpr const char* kPrinterCategory = "Novajet_4";
constexpr const char* kProfilesFolder = "Profiles";

ChosenProfile chosen(const std::filesystem::path& path, const UcrSettings& current) {
    const ProfileSearchInfo info = ReadProfileSearchInfo(path, current);
    // The values are positional and follow the field order of NJ4_UcrSettings. applyProfile later
    // keeps the record's own mode instead of the last one.
    return {path.string(), {info.ucrX1, info.ucrY1, info.ucrX2, info.ucrY2, info.ucrMaxInk, info.ucrMode}};
}

}  // namespace

namespace {

// The named profile's file: the name as given, else the installed profile
// whose PPD choice keyword it is ("Generic_CMYK.icc" for "Generic CMYK.icc").
std::filesystem::path profilePath(const std::string& name, const std::filesystem::path& hostFolder) {
    const std::filesystem::path path = ResolveProfilePath(name, hostFolder);
    std::error_code ec;
    // An existing file under the given name wins over a keyword match in the folder.
    if (std::filesystem::is_regular_file(path, ec)) return path;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing.
    // Directory order is unspecified, so if two file names share a keyword, either may be
    // returned.
    for (const auto& e : std::filesystem::directory_iterator(hostFolder / kProfilesFolder, ec))
        if (ppdChoiceKeyword(e.path().filename().string()) == name && e.is_regular_file(ec)) return e.path();
    // Nothing matched: the path first resolved is returned, and profileProblem shows it in its
    // message.
    return path;
}

}  // namespace

std::string profileProblem(const ProfileChoice& choice, const std::filesystem::path& hostFolder) {
    if (choice.kind != ProfileChoice::Kind::File) return {};
    const std::filesystem::path path = profilePath(choice.fileName, hostFolder);
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? std::string() : "Printer profile not found: " + path.string();
}

std::optional<ChosenProfile> chooseProfile(const ProfileChoice& choice, const PluginData& data,
                                           const std::filesystem::path& hostFolder) {
    const UcrSettings current = ucrOfRecord(data.UcrSettings);
    switch (choice.kind) {
    case ProfileChoice::Kind::None: return std::nullopt;
    case ProfileChoice::Kind::File: {
        // Checked here too, so the function does not rely on its caller having asked
        // profileProblem first.
        if (auto why = profileProblem(choice, hostFolder); !why.empty()) throw std::invalid_argument(why);
        return chosen(profilePath(choice.fileName, hostFolder), current);
    }
    case ProfileChoice::Kind::Closest: break;
    }
    // The wanted record: the current profile's own, for this printer, ink set
    // and resolution.
    const std::string currentName = profileName(data);
    // Without a current profile the search starts from an empty record. The assignments below come
    // afterwards because they must override what was read from the current profile.
    ProfileSearchInfo wanted = currentName.empty()
                                   ? ProfileSearchInfo{}
                                   : ReadProfileSearchInfo(ResolveProfilePath(currentName, hostFolder), current);
    wanted.profileCategory = kProfileCategory;
    wanted.printerCategory = kPrinterCategory;
    wanted.inkSet = data.InkSet;
    // Cut to the search field's length; an ink set number outside the table searches as "?".
    wanted.inkSetName = std::string(inkSetName(wanted.inkSet)).substr(0, kSearchFieldLength);
    wanted.xResolution = data.XResolution;
    wanted.yResolution = data.YResolution;
    const BestProfile best = FindBestProfile(wanted, hostFolder / kProfilesFolder, current);
    // No fitting profile is a normal outcome and, like None, gives an empty result rather than an
    // exception.
    if (best.path.empty()) return std::nullopt;
    return chosen(best.path, current);
}

}  // namespace nj4::cups
