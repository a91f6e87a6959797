// The calibration prints of the settings dialog's "Test Page" button and
// "Advanced" menu, as plain functions: each asks its questions through the
// driver's user-interaction service, builds its chart and prints it as a
// job of the driver (or hands it to session.instead). The dialog and
// `novajet4 chart` call the same functions.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Drivers/calibration/calibration_session.h"
#include "Drivers/calibration/combination_chart.h"
#include "Drivers/calibration/patch_chart.h"
#include "Drivers/plugin/plugin_data_record.h"

namespace nj4::calibration {

CommandResult printTestPage(CalibrationSession& s);         // "Test Page"
CommandResult printLinearCurveTest(CalibrationSession& s);  // "Test Print" -> "Linear Curve Test"
CommandResult printSingleRamp(CalibrationSession& s);       // "Test Print" -> "Single Ramp"
// "Color Patches (5x5x5)", "Color Patches (6x6x6)", "Test Print" -> "Color Patches".
CommandResult printColorPatches(CalibrationSession& s, PatchLayout layout);
// "Primary Combinations" -> "CMYK", "CMYKOrGr", "CMYKOrGrRdBl".
CommandResult printCombinations(CalibrationSession& s, CombinationSet set);
CommandResult printSwatches(CalibrationSession& s);      // "Print Swatches"
CommandResult calcInkMixture(CalibrationSession& s);     // "System" -> "Calc Ink Mixture"
CommandResult printSavedPatches(CalibrationSession& s);  // "System" -> "Print Saved Patches"

// Pieces the commands are made of.
std::vector<std::string> testPageHeader(const std::string& date);
// Format("Novajet_4 UCR: %.2f,%.2f,%.2f,%.2F  Res: %d x %d") of the settings.
std::string ucrLine(const PluginDataRecord& data);
// The ink code of an "Enter Ink Combination" answer: A..F by the first
// letter, else the whole answer as a number 0..255 (empty: 0); nullopt when
// it is neither.
std::optional<int> inkComboCode(const std::string& answer);
// The header of the patch sheets.
std::vector<std::string> patchSheetHeader(const std::string& informationFile, double gamma,
                                          const PluginDataRecord& data, const std::string& postalAddress);
// "ix iy iz [im] [gamma]" of the ink calculator; nullopt with fewer items.
struct InkMixtureQuery {
    int ix = 0, iy = 0, iz = 0, im = 0;
    double gamma = 0.0;
};
// Throws std::invalid_argument naming an item that is not a number.
std::optional<InkMixtureQuery> parseInkMixture(const std::string& answer);
// The calculator's answer for the query and the eight channel bytes
// (0 full ink .. 255 none) in channel order K, C, M, Y, O, G, R, B.
std::string inkMixtureText(const InkMixtureQuery& q, const std::array<int, 8>& channels);

// The listing of a combination chart, one line per square.
std::string combinationListing(const std::vector<Combination>& list);

inline constexpr const char* kReadyQuestion = "Ready to Print Profile Sheet?\r\rMake sure your printer is ready.";
inline constexpr const char* kSendTo = "Send to: Ostrand Corporation Ltd.";

}  // namespace nj4::calibration
