/*
 * Answers the driver's dialog requests with real windows. Each override first asks
 * WindowsAvailable(), which also creates the Qt application, so it must come before any form is
 * built; without a display the base class answers instead.
 */
#include "Drivers/ui/window_dialogs.h"

#include "Drivers/Gamut/profile/profile_state.h"
#include "Drivers/Gamut/tools/black_gen_edit.h"
#include "Drivers/plugin/driver.h"
#include "Drivers/ui/getprofile_form.h"
#include "Drivers/ui/preview_gma_form.h"
#include "Drivers/ui/preview_gma_windows.h"
#include "Drivers/ui/settings_form.h"
#include "Drivers/ui/window_host.h"
#include "platform/system.h"

namespace nj4::ui {
namespace {

class WindowDialogs : public DriverDialogs {
public:
    // The form lives on the stack for one call, and only Accepted counts as true; a closed window
    // or a screenshot run gives false.
    bool Settings(Driver& d) override {
        if (!WindowsAvailable()) return DriverDialogs::Settings(d);
        Tfsettings form(d);
        form.ShowSettings();
        return RunModal(form, d.HostWindow) == QDialog::Accepted;
    }

    bool GmaPreview(Driver& d, GmaSettings& record) override {
        if (!WindowsAvailable()) return DriverDialogs::GmaPreview(d, record);
        InstallPreviewGmaWindows();
        return EditGmaPreview(d, record);
    }

    // The profile's curves (without its ink table) while the editor is open;
    // the record takes the working block when the editor accepts.
    bool BlackGeneration(Driver& d) override {
        // Checked before the profile is loaded, so the headless path leaves d.Profile untouched.
        if (!WindowsAvailable()) return DriverDialogs::BlackGeneration(d);
        try {
            LoadProfile(d.Profile, *d.Colour, d.Data.ProfileName.str(), false, 0, platform::hostProgramFolder());
        } catch (const std::exception&) {
            // A damaged profile: the editor works without its ink curves.
        }
        // Copied after the load, so the editor starts from the record's values whatever the
        // profile brought along. The editor changes this working copy, and the record changes only
        // on acceptance.
        d.Profile.ucr = d.Data.Ucr;
        const bool accepted = EditBlackGeneration(d.Profile.ucr, d.Profile.curves, d.HostWindow);
        if (accepted) d.Data.Ucr = d.Profile.ucr;
        // Runs for both outcomes, after the accepted values have been copied out.
        UnloadProfile(d.Profile, *d.Colour);
        return accepted;
    }

    std::optional<std::string> ProfileManager(Driver& d) override {
        if (!WindowsAvailable()) return DriverDialogs::ProfileManager(d);
        std::string chosen = ChooseProfile(d, d.Data.ProfileName.str(), kDriverIdentifier);
        // An empty name means nothing was chosen and becomes nullopt, so callers never get an
        // empty profile name.
        if (chosen.empty()) return std::nullopt;
        return chosen;
    }
};

}  // namespace

std::unique_ptr<DriverDialogs> MakeWindowDialogs() { return std::make_unique<WindowDialogs>(); }

}  // namespace nj4::ui
