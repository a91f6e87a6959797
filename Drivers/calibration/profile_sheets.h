// The profile sheets: "Print Profile" (one swatch sheet), "Custom Profile
// (Part 1.)" (tone-reproduction ramps and the data file) and "Custom Profile
// (Part 2.)" (the patch cube printed with the curves the profile service
// returned, the information file and the upload mail).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Drivers/calibration/calibration_session.h"

namespace nj4::calibration {

CommandResult printProfileSheet(CalibrationSession& s);
CommandResult printCustomProfilePart1(CalibrationSession& s);
CommandResult printCustomProfilePart2(CalibrationSession& s);

// The request last used for a sheet ("ProfileRequest.bin" in the per-user
// folder); nullopt when none is stored or the file is damaged.
std::optional<ProfileRequest> loadStoredRequest(const std::filesystem::path& userFolder);
void storeRequest(const std::filesystem::path& userFolder, const ProfileRequest& request);

// The request a sheet prints: the preset for the current ink set, run
// through the wizard (or filled from the stored request); nullopt when the
// user cancelled or the request lacks a business name or an e-mail address
// (then the reason has been shown).
std::optional<ProfileRequest> askForRequest(CalibrationSession& s);

// The header of the tone-reproduction sheet.
std::vector<std::string> part1Header(const ProfileRequest& r, const std::string& dataFileName,
                                     const PluginDataRecord& data, std::int32_t inkSet,
                                     const std::string& postalAddress);
// The header of the patch sheet.
std::vector<std::string> part2Header(const ProfileRequest& r, const std::string& informationFile,
                                     const PluginDataRecord& data, const std::string& postalAddress);

}  // namespace nj4::calibration
