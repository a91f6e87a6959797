// How the GMA preview and the windows it opens print.
//
// The preview window and every window it opens (the GMA windows, the sample
// print wizard, the colour charts) never start a job themselves: they hand a
// picture to the print callback that Choose_Plugin_Data installs when it opens
// the preview (selector 11). The callback lives in `Driver::PreviewPrint`;
// it is empty until the preview has been opened once, and a window prints
// nothing then. A window that has the driver calls
//
//   PrintThroughPreview(d.PreviewPrint, kPreviewPrintBitmap, sheet, dpi, dpi);
//
// with a 24- or 32-bit bitmap whose pixels hold the Lab bytes of
// RenderMappedLab / PictureToLab (L * 2.55, a + 128, b + 128, in that order
// in memory: LabBitmapFromPicture in preview_calls.h makes one), and the
// picture's pixels per inch across and down. The
// callback prints the bitmap as a Lab job named "GMA Samples" without the
// gamut mapping (the picture is already mapped) and reloads the profile
// afterwards; the caller keeps and frees its bitmap. A window that is handed
// only a callback (no driver) takes a `PreviewPrintCallback` by value and
// calls it the same way; tests install a recording callback instead.
//
// Kind 3 opens the settings dialog (and reloads the profile after it); any
// other kind does nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "novajet4/bitmap.h"

namespace nj4 {

struct Driver;

inline constexpr std::int32_t kPreviewPrintBitmap = 2;
inline constexpr std::int32_t kPreviewPrintSettings = 3;
// Job and document name of everything printed through the callback.
inline constexpr const char* kGmaSamplesName = "GMA Samples";

// kind, bitmap (kind 2 only, may be null otherwise), pixels per inch
// across and down (kind 2 only).
using PreviewPrintCallback =
    std::function<void(std::int32_t kind, const nj4_bitmap* bitmap, std::int32_t hdpi, std::int32_t vdpi)>;

// The driver's own callback: kind 2 prints through Plugin_Rip_BMP's path
// (input type Lab, no gamut mapping), kind 3 runs the settings dialog; after
// either the profile is reloaded as Plugin_Load_Profile does. Failures are
// shown to the user, never thrown.
PreviewPrintCallback MakePreviewPrintCallback(Driver& d);

// Calls `print` when one is installed; false when none is.
bool PrintThroughPreview(const PreviewPrintCallback& print, std::int32_t kind, const nj4_bitmap* bitmap,
                         std::int32_t hdpi, std::int32_t vdpi);

// The thumbnail prints 50 mm wide: its resolution is the preview's width
// divided by 50 mm in inches, to the nearest integer.
inline constexpr double kThumbnailWidthInches = 1.968503937007874;
std::int32_t ThumbnailPixelsPerInch(int previewWidth);

}  // namespace nj4
