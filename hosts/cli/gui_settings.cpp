// novajet4 gui settings | blackgen: the printer settings dialog and the
// black-generation editor, opened through Choose_Plugin_Data as a host
// opens them.
#include "gui_forms.h"

namespace {

constexpr int kChooseSettings = 1;
constexpr int kChooseBlackGeneration = 12;

int openSettings(const nj4::cli::GuiArgs&) { return nj4::cli::ChooseThroughPlugin(kChooseSettings); }
int openBlackGen(const nj4::cli::GuiArgs&) { return nj4::cli::ChooseThroughPlugin(kChooseBlackGeneration); }

}  // namespace

NJ4_GUI_FORM("settings", "the printer settings dialog", openSettings);
NJ4_GUI_FORM("blackgen", "the black-generation editor", openBlackGen);
