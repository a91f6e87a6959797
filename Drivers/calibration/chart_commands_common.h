// Steps shared by the calibration print commands.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Drivers/calibration/calibration_session.h"

namespace nj4::calibration {

// The dialog's controls into the record and back, then the job settings
// refreshed (the test pages).
void applyAndRefresh(CalibrationSession& s);
// The dialog redisplayed and the job settings refreshed (patch, swatch and
// saved-patch commands).
void showAndRefresh(CalibrationSession& s);
// A Yes/No confirmation; true for Yes.
bool confirm(CalibrationSession& s, const std::string& question);
// One of the shared folders (CacheDir, ProfileDir, TempDir), with its separator.
std::string folder(CalibrationSession& s, const char* valueName);
// The session's date, else today in the system's short date format.
std::string today(const CalibrationSession& s);
// Rows the header lines take on a chart of unit u.
std::int32_t headerHeight(const std::vector<std::string>& header, std::int32_t unit);

// Prints the chart, or hands it to session.instead.
CommandResult printOrHand(CalibrationSession& s, const InkPicture& chart, const std::string& job,
                          const std::string& document, float curveGamma);
CommandResult printOrHand(CalibrationSession& s, const SplitInkPictures& sheet, const std::string& job,
                          const std::string& document);
// Runs `print` with the record's profile name replaced by `profile`, and
// puts the old name back afterwards, also when printing fails.
CommandResult withProfileForJob(CalibrationSession& s, const std::string& profile,
                                const std::function<CommandResult()>& print);

}  // namespace nj4::calibration
