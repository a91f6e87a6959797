// novajet4 gui profiles: the profile manager, opened through
// Choose_Plugin_Data as a host opens it.
#include "gui_forms.h"

namespace {

constexpr int kChooseProfileManager = 24;

int openProfiles(const nj4::cli::GuiArgs&) { return nj4::cli::ChooseThroughPlugin(kChooseProfileManager); }

}  // namespace

NJ4_GUI_FORM("profiles", "the profile manager", openProfiles);
