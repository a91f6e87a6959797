// The GMA windows of the soft proof window: the window list, the colour graph
// and the sample wizard over the driver's preview picture, made once per
// opened preview by the factory installed here.
#pragma once

#include <memory>

#include "Drivers/ui/preview_gma_form.h"

namespace nj4::ui {

// The GMA windows of `form` over d's colour core, preview and print callback.
std::unique_ptr<GmaPreviewWindows> MakePreviewGmaWindows(TFPREVIEWGMA& form, Driver& d);
// Makes every soft proof window opened afterwards get its GMA windows.
void InstallPreviewGmaWindows();

}  // namespace nj4::ui
