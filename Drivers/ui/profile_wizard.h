// What the profile wizard does without its window: the pick lists it starts
// with, the memory of the user's additions and details ("profilewiz.ini" in
// the per-user folder, section "InkSets"), and the summary of the "Submit"
// page.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Drivers/calibration/profile_request.h"

namespace nj4::ui {

inline constexpr const char* kWizardMemoryFile = "profilewiz.ini";
inline constexpr const char* kWizardMemorySection = "InkSets";
inline constexpr int kWizardDetails = 8;  // the "Your Details" edits, BusinessName .. Email
inline constexpr const char* kNotAllFieldsText = "Not all the required fields have been completed.";

const std::vector<std::string>& WizardPrinterModels();
const std::vector<std::string>& WizardInkTypes();  // "Custom", "Pigment", "Dye", "Resin", "Toner"
const std::vector<std::string>& WizardMediaDescriptions();
const std::vector<std::string>& WizardMediaTypes();  // "GLOSS", "SEMIGLOSS", "MATTE"

enum WizardList : int { ListPrinterModel, ListInkMaker, ListInkType, ListMediaMaker, ListMediaDesc, ListMediaType };
inline constexpr int kWizardLists = 6;

struct WizardMemory {
    std::array<std::vector<std::string>, kWizardLists> lists;
    std::array<std::string, kWizardDetails> details;
};
// The built-in lists (ink and media makers start empty) and empty details.
WizardMemory DefaultWizardMemory();
// The remembered lists and details of the folder; the defaults for what is
// not there.
WizardMemory ReadWizardMemory(const std::filesystem::path& userFolder);
// Written whole (with FormVersion) through AtomicFile.
void WriteWizardMemory(const std::filesystem::path& userFolder, const WizardMemory& memory);

// Adds a text that is not empty and not yet there, then sorts the list.
void AddToPickList(std::vector<std::string>& list, const std::string& text);

struct WizardSummary {
    bool complete = false;           // business name and e-mail filled in
    std::vector<std::string> lines;  // the summary lines, or the one "not completed" line
};
WizardSummary SummariseRequest(const calibration::ProfileRequest& r);

}  // namespace nj4::ui
