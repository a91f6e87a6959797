/*
 * Carries folder paths between the registry store and an array indexed like kSystemPaths.
 * EditPaths opens the dialog, which fills its fields through the two reading functions and hands
 * them to ConfirmAndStorePaths on OK. Until that question is answered with Yes, nothing is
 * written.
 */
#include "Drivers/ui/paths_edit.h"

#include "Drivers/ui/paths_form.h"
#include "Drivers/ui/window_host.h"
#include "platform/ui.h"

namespace nj4 {

const std::array<const char*, 10> kPathStoreOrder = {"DocumentDir", "ImageDir", "EMFDir", "ProfileDir", "DataDir",
                                                     "CacheDir",    "RipDir",   "CutDir", "SpoolDir",   "TempDir"};

PathFields StoredPathFields(const platform::RegistryStore& store, const PathDefaults& defaults) {
    PathFields f;
    for (std::size_t i = 0; i < kSystemPaths.size(); ++i) f[i] = GetPath(kSystemPaths[i].value, store, defaults);
    return f;
}

PathFields DefaultPathFields(const PathDefaults& defaults) {
    PathFields f;
    for (std::size_t i = 0; i < kSystemPaths.size(); ++i) f[i] = DefaultPath(kSystemPaths[i].value, defaults);
    return f;
}

bool ConfirmAndStorePaths(const PathFields& fields, platform::RegistryStore& store, platform::UserInteraction& ui) {
    using platform::Button;
    if (ui.messageBox(platform::MessageKind::Confirmation, "Update System Paths?", Button::Yes | Button::No) !=
        Button::Yes)
        return false;
    for (const char* value : kPathStoreOrder) {
        // Storing order differs from field order, so each name is looked up for its index. The
        // search has no end check: every name in kPathStoreOrder must occur in kSystemPaths.
        std::size_t i = 0;
        while (std::string(kSystemPaths[i].value) != value) ++i;
        SetPath(value, fields[i], store);
    }
    return true;
}

bool EditPaths(platform::RegistryStore& store, platform::UserInteraction& ui, const PathDefaults& defaults,
               std::int64_t hostWindow) {
    // Checked before the form is built, because a QWidget needs a running QApplication.
    if (!ui::WindowsAvailable()) return false;
    Tfpaths form(store, ui, defaults);
    return ui::RunModal(form, hostWindow) == QDialog::Accepted;
}

}  // namespace nj4
