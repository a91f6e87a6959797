// `novajet4 profile info` and `novajet4 profile find` (dispatched by the
// profile command), and the stored settings both they and `inspect` start from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Drivers/Gamut/gma_settings.h"
#include "Drivers/Gamut/profile/ucr_settings.h"

namespace nj4::cli {

// profile info FILE: the profile's information lines and its search record.
int runProfileInfo(const std::vector<std::string>& args);
// profile find [--profiles DIR] [--ink-set NAME|N] [--resolution DPI] [--profile FILE]:
// the best profile of the profiles folder for the current settings, with its score.
int runProfileFind(const std::vector<std::string>& args);

// What the commands take from the driver's saved settings record (the
// defaults when none is saved).
struct StoredSettings {
    bool saved = false;
    std::string profileName;
    UcrSettings ucr;
    GmaSettings gma = DefaultGmaSettings();
    bool haveGma = false;
    std::int32_t xResolution = 300;
    std::int32_t inkSet = 0;
};
StoredSettings readStoredSettings();

// The "ProfileDir" folder: the stored path when it is a folder, else the
// host program's "Profiles" folder, else the host program folder.
std::filesystem::path profilesFolder();

}  // namespace nj4::cli
