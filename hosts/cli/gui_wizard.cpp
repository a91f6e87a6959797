// novajet4 gui wizard: the profile wizard, opened in this process with the
// request a profile sheet of the CMYK ink set starts from; on OK the entered
// request is listed.
#include <cstdio>

#include "Drivers/calibration/profile_request.h"
#include "Drivers/ui/profilewiz_form.h"
#include "command.h"
#include "gui_forms.h"

namespace {

int openWizard(const nj4::cli::GuiArgs&) {
    auto request = nj4::calibration::ProfileRequest::preset("CMYK");
    if (!nj4::ShowProfileWizard(request)) return nj4::cli::kExitOk;
    for (const auto& line : nj4::calibration::requestColumnLines(request)) std::printf("%s\n", line.c_str());
    return nj4::cli::kExitOk;
}

}  // namespace

NJ4_GUI_FORM("wizard", "the profile maker wizard", openWizard);
