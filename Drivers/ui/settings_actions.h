// What the settings dialog's handlers do to the settings record, the
// working black-generation block, the presets and the switches, without the
// window: each function is one handler's behaviour, with its questions and
// beeps going through the driver's user-interaction service.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "Drivers/plugin/driver.h"
#include "Drivers/ui/profile_check.h"

namespace nj4 {

// ---- GCR page ----
// The dialog's four preset radios, each one of the black-generation presets.
enum class GcrPreset { Total, Standard, Light, None };
inline constexpr std::array<GcrPreset, 4> kGcrPresets = {GcrPreset::Total, GcrPreset::Standard, GcrPreset::Light,
                                                         GcrPreset::None};
const char* GcrPresetCaption(GcrPreset p);  // "Total", "Standard", "Light", "None"
const UcrSettings& GcrPresetValues(GcrPreset p);
// The preset the record's black generation is (MaxInk not compared), if any.
std::optional<GcrPreset> MatchingGcrPreset(const UcrSettings& ucr);
// The working block takes the preset, keeping its MaxInk, and is copied into the record.
void ChooseGcrPreset(Driver& d, GcrPreset p);
// 1 black generation, 0 undercolour removal: set in the working block, copied into the record.
void ChooseUcrMode(Driver& d, std::int32_t mode);

// ---- Dither page ----
inline constexpr std::array<double, 8> kDefaultScreenAngles = {45, 15, 75, 90, 15, 45, 55, 75};
inline constexpr int kNoiseMax = 128;
// The noise spin's text: a whole number, anything else 0.
std::int32_t NoiseFromText(const std::string& text);

// ---- Presets ----
// Nothing for an empty name; else writes the record (the dialog applied its
// controls first) under the name, overwriting without a question, and beeps.
bool StoreNamedPreset(Driver& d, const std::string& name);
// Asks "Delete Preset setting for NAME" (confirmation, Yes/No); on Yes
// deletes the value and beeps. True when deleted.
bool RemoveNamedPreset(Driver& d, const std::string& name);
// The preset read into the record; the record is kept when the value is
// missing or not exactly 2248 bytes. True when it was read.
bool SelectNamedPreset(Driver& d, const std::string& name);

// ---- Print modes and profiles ----
// The folder profiles are searched in (the "ProfileDir" path).
std::filesystem::path ProfilesFolder(Driver& d);
// Beep, the named mode ("DRAFT", "NORMAL", "HIRES"), then the closest profile.
void ChoosePrintMode(Driver& d, const char* mode);
// A profile file chosen by the user: applied, and its default GMA loaded.
void SelectProfileFile(Driver& d, const std::string& path);

// ---- Bottom buttons ----
// Asks "Reset Settings to Default Values?"; unless No, resets the record.
// True when it was reset.
bool ResetDefaults(Driver& d);
// OK after the controls were applied: with a profile problem asks whether to
// go on (No: false, the dialog stays open); otherwise saves the record. True
// when the dialog may close with OK.
bool ConfirmAndSave(Driver& d, const ProfileCheck& check);

// ---- Advanced menu ----
// The input box's answer for DebugPrintMode: a whole number sets it, anything
// else leaves it. True when set.
bool SetDebugPrintMode(Driver& d, const std::optional<std::string>& answer);
// "Write GMA to Profile": an error when the profile file does not exist,
// otherwise the overwrite question; on Yes the record's GMA is written into
// the profile. True when written.
bool WriteGmaToProfile(Driver& d);

// Texts of the dialog's questions.
inline constexpr const char* kNoProfileFoundText = "No matching profile found!";
inline constexpr const char* kResetQuestion = "Reset Settings to Default Values?";
inline constexpr const char* kProblemQuestion =
    "There is a problem with the current settings, do you wish to continue anyway?\r\r";
inline constexpr const char* kDeletePresetQuestion = "Delete Preset setting for ";

}  // namespace nj4
