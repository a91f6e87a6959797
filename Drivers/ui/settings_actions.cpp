/*
 * Carries out the settings dialog's decisions on the driver's state without touching a widget.
 * d.Data is the record that gets saved, and d.Profile.ucr is the working black-generation block;
 * choosing a preset or a mode changes the block first and then copies it into the record.
 * Questions, beeps and errors go through d.Ui(), stored values through d.Registry(). A bool result
 * tells the caller whether the change took place, so it knows whether to go on.
 */
#include "Drivers/ui/settings_actions.h"

#include <filesystem>

#include "Drivers/Gamut/profile/black_gen_presets.h"
#include "Drivers/Gamut/profile/profile_paths.h"
#include "Drivers/Gamut/profile/settings_gma.h"
#include "Drivers/plugin/profile_choice.h"
#include "Drivers/plugin/settings_entry.h"
#include "Drivers/plugin/settings_record.h"
#include "novajet4/system_paths.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace nj4 {
namespace {

using platform::Button;
using platform::MessageKind;

// None leaves the switch by break and shares the last return, so a value outside the enumeration
// also ends at the entry without black generation.
BlackGenPresetIndex presetIndex(GcrPreset p) {
    switch (p) {
    case GcrPreset::Total: return kPresetTotal;
    case GcrPreset::Standard: return kPresetStandard;
    case GcrPreset::Light: return kPresetLight;
    case GcrPreset::None: break;
    }
    return kPresetNoBlackGen;
}

// Anything but Yes counts as a refusal.
bool yes(Driver& d, MessageKind kind, const std::string& text) {
    return d.Ui().messageBox(kind, text, Button::Yes | Button::No) == Button::Yes;
}

}  // namespace

const char* GcrPresetCaption(GcrPreset p) {
    switch (p) {
    case GcrPreset::Total: return "Total";
    case GcrPreset::Standard: return "Standard";
    case GcrPreset::Light: return "Light";
    case GcrPreset::None: break;
    }
    return "None";
}

const UcrSettings& GcrPresetValues(GcrPreset p) { return kBlackGenPresets[presetIndex(p)].ucr; }

// Tried in the order of kGcrPresets, so the first match wins.
std::optional<GcrPreset> MatchingGcrPreset(const UcrSettings& ucr) {
    for (GcrPreset p : kGcrPresets)
        if (SameBlackGeneration(ucr, GcrPresetValues(p))) return p;
    return std::nullopt;
}

void ChooseGcrPreset(Driver& d, GcrPreset p) {
    // The old block is read as an argument before the assignment replaces it. The copy into the
    // record must follow, because the GCR page matches and draws from d.Data.Ucr.
    d.Profile.ucr = PresetKeepingMaxInk(GcrPresetValues(p), d.Profile.ucr);
    d.Data.Ucr = d.Profile.ucr;
}

void ChooseUcrMode(Driver& d, std::int32_t mode) {
    d.Profile.ucr.Mode = mode;
    d.Data.Ucr = d.Profile.ucr;
}

std::int32_t NoiseFromText(const std::string& text) {
    std::int32_t v = 0;
    return ParseInt32(text, v) ? v : 0;
}

bool StoreNamedPreset(Driver& d, const std::string& name) {
    if (name.empty()) return false;
    StorePreset(d.Data, name, d.Registry());
    d.Ui().beep();
    return true;
}

bool RemoveNamedPreset(Driver& d, const std::string& name) {
    // The empty name is tested first, so no question is asked for it.
    if (name.empty() || !yes(d, MessageKind::Confirmation, kDeletePresetQuestion + name)) return false;
    DeletePreset(name, d.Registry());
    d.Ui().beep();
    return true;
}

bool SelectNamedPreset(Driver& d, const std::string& name) { return LoadPreset(d.Data, name, d.Registry()); }

std::filesystem::path ProfilesFolder(Driver& d) { return GetPath("ProfileDir", d.Registry(), PlatformPathDefaults()); }

void ChoosePrintMode(Driver& d, const char* mode) {
    d.Ui().beep();
    SetPrintMode(d.Data, mode);
    // The search works on the record, so the new mode has to be in it by now.
    FindClosestProfile(d.Data, d.Profile.ucr, ProfilesFolder(d), platform::hostProgramFolder());
}

void SelectProfileFile(Driver& d, const std::string& path) {
    ApplyProfile(d.Data, d.Profile.ucr, path);
    try {
        LoadSettingsGma(path, d.Data.Gma);
    } catch (const std::exception&) {
        // A profile without a readable GMA section keeps the record's.
    }
}

bool ResetDefaults(Driver& d) {
    if (d.Ui().messageBox(MessageKind::Confirmation, kResetQuestion, Button::Yes | Button::No) == Button::No)
        return false;
    ResetSettings(d.Data, d.Profile.ucr, *d.Colour);
    return true;
}

bool ConfirmAndSave(Driver& d, const ProfileCheck& check) {
    // The check comes from the caller and is not repeated here; without a problem the record is
    // saved with no question.
    if (check.problem && !yes(d, MessageKind::Warning, kProblemQuestion + check.message)) return false;
    SaveSettings(d.Data, d.Registry());
    return true;
}

bool SetDebugPrintMode(Driver& d, const std::optional<std::string>& answer) {
    // Parsed into a local, so a bad answer cannot overwrite the switch.
    std::int32_t v = 0;
    if (!answer || !ParseInt32(*answer, v)) return false;
    d.Switches.DebugPrintMode = v;
    return true;
}

bool WriteGmaToProfile(Driver& d) {
    const auto file = ResolveProfilePath(d.Data.ProfileName.str(), platform::hostProgramFolder());
    // With an error_code, is_regular_file gives false for a path it cannot examine instead of
    // throwing.
    std::error_code ec;
    if (d.Data.ProfileName.str().empty() || !std::filesystem::is_regular_file(file, ec)) {
        d.Ui().messageBox(MessageKind::Error, "No Profile Selected!", Button::Ok);
        return false;
    }
    if (!yes(d, MessageKind::Confirmation,
             "Do you want to overwrite the existing Default GMA with the current one?\r\rYou should save the old "
             "one before you proceed."))
        return false;
    SaveSettingsGma(file, d.Data.Gma);
    return true;
}

}  // namespace nj4
