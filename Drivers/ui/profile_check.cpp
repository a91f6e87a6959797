/*
 * Compares a profile's own info with the resolution and ink set of the settings and words the
 * outcome for display. The message starts as the kind of profile, and later tests overwrite
 * earlier ones, while `problem` is only ever set, so it records a failure of any test.
 */
#include "Drivers/ui/profile_check.h"

#include <cstdio>
#include <cstdlib>

#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/Gamut/profile/profile_search.h"
#include "Drivers/plugin/settings_record.h"

namespace nj4 {
namespace {

// Text beyond 599 characters is cut. The arguments go through C varargs, so strings must be passed
// as c_str() and types must fit the pattern.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
    char text[600];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

}  // namespace

ProfileCheck CheckProfile(const PluginDataRecord& d, const std::filesystem::path& hostProgramFolder) {
    const auto file = ResolveProfilePath(d.ProfileName.str(), hostProgramFolder);
    const ProfileSearchInfo info = ReadProfileSearchInfo(file, d.Ucr);
    ProfileCheck c;
    c.message = info.genericProfile ? "Generic Profile" : "Custom Profile";
    // One axis out of range is enough. Against 300 dpi a profile of 310 passes and one of 311
    // fails.
    if (std::abs(info.xResolution - d.XResolution) > kResolutionTolerance ||
        std::abs(info.yResolution - d.YResolution) > kResolutionTolerance) {
        c.problem = true;
        c.message = format("Profile Resolution (%dx%d) does not match current: %dx%d.", info.xResolution,
                           info.yResolution, d.XResolution, d.YResolution);
    }
    if (info.inkSet != d.InkSet) {
        c.problem = true;
        c.message = format("Profile is designed for a different Ink Set (%s), not %s", info.inkSetName.c_str(),
                           InkSetName(d.InkSet));
    }
    // Being last, this text hides a resolution or ink set mismatch.
    if (info.profileCategory != "CLR") {
        c.problem = true;
        c.message = "Incorrect/Missing Profile";
    }
    c.outputCategory = info.outputCategory;
    c.profileLine =
        format("Profile %s (%d x %d dpi.)", info.outputCategory.c_str(), info.xResolution, info.yResolution);
    c.currentLine = format("Current %d x %d dpi.", d.XResolution, d.YResolution);
    // P is the profile's ink set number, C that of the current settings.
    c.inksetLine = format("Inkset P: %d  C: %d", info.inkSet, d.InkSet);
    return c;
}

}  // namespace nj4
