/*
 * Turns a profile name into a path and finds the ink table and printer model belonging to a
 * profile. In both steps a name containing a slash is used as it stands, while a bare name is
 * placed in a known folder.
 */
#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/Gamut/profile_keys.h"

#include <system_error>

#include "Drivers/Gamut/profile/profile_ini.h"

namespace nj4 {

namespace {

bool hasFolderPart(const std::string& name) { return name.find('/') != std::string::npos; }

bool fileExists(const std::filesystem::path& p) {
    std::error_code ec;
    // With the error_code overload, a path that cannot be examined counts as absent instead of
    // throwing.
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::filesystem::path ResolveProfilePath(const std::string& name, const std::filesystem::path& hostProgramFolder) {
    if (name.empty() || hasFolderPart(name)) return name;
    const std::string full = (hostProgramFolder / "Profiles" / name).string();
    // The cut counts the whole path, folder included.
    return full.substr(0, kProfileNameCapacity);
}

namespace {

// A file named in the profile is returned without checking that it exists; only the fallback is
// checked. Without a name, "/p/a.ini" and ".LUT" give "/p/a.LUT", or an empty path if that is no
// regular file.
std::filesystem::path namedOrBeside(const std::filesystem::path& profile, const char* key, const char* extension) {
    const std::string named = ReadProfileString(OpenProfileIni(profile), profile_keys::kLookupSection, key, "");
    if (!named.empty()) return hasFolderPart(named) ? std::filesystem::path(named) : profile.parent_path() / named;
    std::filesystem::path beside = profile;
    beside.replace_extension(extension);
    return fileExists(beside) ? beside : std::filesystem::path();
}

}  // namespace

std::filesystem::path InkTablePathForProfile(const std::filesystem::path& profile) {
    return namedOrBeside(profile, profile_keys::kInkTable, ".LUT");
}

std::filesystem::path PrinterModelPathForProfile(const std::filesystem::path& profile) {
    return namedOrBeside(profile, profile_keys::kPrinterModel, ".fwd");
}

}  // namespace nj4
