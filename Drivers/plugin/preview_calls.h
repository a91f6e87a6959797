// The driver's GMA preview picture: taken from the host, handed back as
// soft proofs, released with the plug-in.
#pragma once

#include <cstdint>

#include "Drivers/Gamut/colour_picture.h"
#include "novajet4/bitmap.h"

namespace nj4 {

struct Driver;

// The largest preview picture the host hands over, in pixels a side.
inline constexpr int kPreviewFitSize = 320;

// Kinds of Get_GMA_Data.
inline constexpr std::int32_t kGmaDataGamutPlot = 1;
inline constexpr std::int32_t kGmaDataPreview = 2;

// 24- or 32-bit bitmap (blue, green, red) to a picture and back (24 bits).
ColourPicture PictureFromBitmap(const nj4_bitmap& bitmap);
HBITMAP_NJ4 BitmapFromPicture(const ColourPicture& picture);
// A Lab picture (RenderMappedLab, PictureToLab) as the 24-bit bitmap a Lab
// job reads: each pixel's bytes L, a, b in that order in memory.
HBITMAP_NJ4 LabBitmapFromPicture(const ColourPicture& lab);

// Releases the previous preview and makes the picture, fitted into
// 320 x 320, the preview; then applies the monitor settings and remaps it
// with the working record.
void SetPluginPreview(Driver& d, const ColourPicture& picture);
// Kind 2: the preview under the record's GmaSettings at width x height (0:
// its own size); kind 1: the gamut plot of the loaded profile. Null when
// there is nothing to show and for every other kind; the caller owns the
// bitmap.
HBITMAP_NJ4 GetGmaData(Driver& d, std::int32_t kind, std::int32_t width, std::int32_t height);
// The monitor settings of Monitors.ini beside the host program, applied;
// a damaged file is reported and leaves the defaults.
void LoadMonitorAtStart(Driver& d);
// Finalize_Plugin: the profile and the preview are released.
void FinalizePlugin(Driver& d);

}  // namespace nj4
