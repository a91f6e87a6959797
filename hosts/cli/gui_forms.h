// The forms `novajet4 gui FORM` can open. Each form lives in a gui_*.cpp of
// its own and registers itself with one line:
//
//   static int openSettings(const nj4::cli::GuiArgs& args);
//   NJ4_GUI_FORM("settings", "the printer settings dialog", openSettings);
//
// The opener shows the form as a host would (through the plug-in's entry
// points, e.g. ChooseThroughPlugin(1), or in process for forms that have no
// entry point) and returns an exit status. `gui` itself handles
// --screenshot PNG, --page NAME and --close-after MS: it hands them to the
// windows through the environment (Drivers/ui/window_host.h), renders
// offscreen when a picture is asked for, and checks the picture was written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nj4::cli {

struct GuiArgs {
    std::string form;
    std::vector<std::string> rest;  // the form's own arguments
};
using GuiOpenFn = int (*)(const GuiArgs& args);

struct GuiForm {
    const char* name;
    const char* summary;
    GuiOpenFn open;
};

bool registerGuiForm(const GuiForm& form);
const std::vector<GuiForm>& guiForms();

// Opens a window of the plug-in with Choose_Plugin_Data(selector), with the
// host's stored settings handed over first; when the window is left with OK
// the edited record becomes the host's stored settings. Exit status: 0 OK,
// 1 cancelled or no window could be shown.
int ChooseThroughPlugin(std::int32_t selector);

// The profile a colour-tool form opens: a bare name from the Profiles folder,
// a path, or the stored settings' profile when `given` is empty; empty when
// there is none. A named profile that does not exist throws.
std::filesystem::path guiProfileFile(const std::string& given);

}  // namespace nj4::cli

#define NJ4_GUI_CONCAT2(a, b) a##b
#define NJ4_GUI_CONCAT(a, b) NJ4_GUI_CONCAT2(a, b)
#define NJ4_GUI_FORM(name, summary, fn)                                    \
    static const bool NJ4_GUI_CONCAT(nj4_gui_form_registered_, __LINE__) = \
        ::nj4::cli::registerGuiForm(::nj4::cli::GuiForm{name, summary, fn})
