// The printer profile of a job: a named file, the profile of the profiles
// folder that best fits the job's settings, or none.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "plugin_data_edit.h"
#include "print_options.h"

namespace nj4::cups {

struct ChosenProfile {
    std::string path;
    NJ4_UcrSettings ucr;  // the profile's black-generation values
};

// `data` holds the job's settings (ink set and resolution already applied);
// `hostFolder` is the folder whose "Profiles" holds the profiles. A named
// profile that does not exist throws std::invalid_argument; a closest search
// in an empty folder gives no profile.
std::optional<ChosenProfile> chooseProfile(const ProfileChoice& choice, const PluginData& data,
                                           const std::filesystem::path& hostFolder);

// What is wrong with a named profile before the job starts ("Printer profile
// not found: PATH"); empty when it exists or no file is named.
std::string profileProblem(const ProfileChoice& choice, const std::filesystem::path& hostFolder);

}  // namespace nj4::cups
