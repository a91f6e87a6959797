// novajet4 gui paths: the system path editor, opened in this process (it
// edits the per-user folder values that host and driver share).
#include <cstdlib>

#include "Drivers/ui/paths_edit.h"
#include "command.h"
#include "gui_forms.h"
#include "host_folders.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace {

int openPaths(const nj4::cli::GuiArgs&) {
    ::setenv("OSTRANDRIP_DATA", nj4::cli::DataFolder().c_str(), 0);
    const bool ok =
        nj4::EditPaths(nj4::platform::RegistryStore::user(), nj4::platform::ui(), nj4::PlatformPathDefaults());
    return ok ? nj4::cli::kExitOk : nj4::cli::kExitFailed;
}

}  // namespace

NJ4_GUI_FORM("paths", "the system path editor", openPaths);
