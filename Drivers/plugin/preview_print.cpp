/*
 * Builds the callback through which preview windows print, and the helper that calls it if there
 * is one. A call runs either a Lab print job or the settings dialog, then reloads the profile;
 * exceptions derived from std::exception end in a message box instead of reaching the window.
 */
#include "Drivers/plugin/preview_print.h"

#include <cmath>
#include <exception>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/job.h"
#include "Drivers/plugin/profile_calls.h"
#include "Drivers/plugin/settings_entry.h"
#include "novajet4/input_types.h"
#include "platform/ui.h"

namespace nj4 {

PreviewPrintCallback MakePreviewPrintCallback(Driver& d) {
    // Holds the driver by reference, so the callback must not be called after the Driver is gone.
    return [&d](std::int32_t kind, const nj4_bitmap* bitmap, std::int32_t hdpi, std::int32_t vdpi) {
        if (kind != kPreviewPrintBitmap && kind != kPreviewPrintSettings) return;
        try {
            if (kind == kPreviewPrintBitmap) {
                const std::int32_t dpi[2] = {hdpi, vdpi};
                RipBmp(d, bitmap, kInputLab, dpi, false, kGmaSamplesName, kGmaSamplesName);
            } else {
                ChooseData(d, kChooseSettings);
            }
            PluginLoadProfile(d);  // the job or the dialog may have changed what is loaded
        } catch (const std::exception& e) {
            d.Ui().messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
        }
    };
}

bool PrintThroughPreview(const PreviewPrintCallback& print, std::int32_t kind, const nj4_bitmap* bitmap,
                         std::int32_t hdpi, std::int32_t vdpi) {
    if (!print) return false;
    print(kind, bitmap, hdpi, vdpi);
    return true;
}

std::int32_t ThumbnailPixelsPerInch(int previewWidth) {
    // A preview 320 pixels wide gives 320 / 1.9685 = 162.56, so 163.
    return static_cast<std::int32_t>(std::lround(previewWidth / kThumbnailWidthInches));
}

}  // namespace nj4
