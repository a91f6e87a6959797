/*
 * Turns host bitmaps into pictures and back, and manages the preview the driver holds.
 * SetPluginPreview replaces that preview, and GetGmaData later renders it, or a plot of the
 * profile's gamut, into a new bitmap. Both work on the colour state of the same Driver, to which
 * the monitor settings read by LoadMonitorAtStart are applied.
 */
#include "Drivers/plugin/preview_calls.h"

#include <algorithm>
#include <memory>

#include "Drivers/Gamut/gamut_plot.h"
#include "Drivers/Gamut/palette_preview.h"
#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/profile_calls.h"
#include "platform/ui.h"

namespace nj4 {

ColourPicture PictureFromBitmap(const nj4_bitmap& bitmap) {
    // Gives a step of 3 for 24 bits and 4 for 32 bits; the fourth byte of a 32-bit pixel is never
    // read.
    const int bytes = nj4_bitmap_bits_per_pixel(&bitmap) / 8;
    ColourPicture out(nj4_bitmap_width(&bitmap), nj4_bitmap_height(&bitmap));
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* row = nj4_bitmap_row_const(&bitmap, y);
        for (int x = 0; x < out.width; ++x) {
            const std::uint8_t* p = row + x * bytes;
            std::uint8_t* q = out.at(x, y);
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
        }
    }
    return out;
}

HBITMAP_NJ4 BitmapFromPicture(const ColourPicture& picture) {
    HBITMAP_NJ4 bitmap = nj4_bitmap_create(picture.width, picture.height, 24);
    if (!bitmap) return nullptr;
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = nj4_bitmap_row(bitmap, y);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.at(x, y);
            row[x * 3] = p[2];
            row[x * 3 + 1] = p[1];
            row[x * 3 + 2] = p[0];
        }
    }
    return bitmap;
}

// Keeps the byte order, unlike BitmapFromPicture, because the first and third bytes here are L and
// b, not red and blue; swapping them would spoil the Lab job.
HBITMAP_NJ4 LabBitmapFromPicture(const ColourPicture& lab) {
    HBITMAP_NJ4 bitmap = nj4_bitmap_create(lab.width, lab.height, 24);
    if (!bitmap) return nullptr;
    for (int y = 0; y < lab.height; ++y)
        std::copy_n(lab.at(0, y), std::size_t(lab.width) * 3, nj4_bitmap_row(bitmap, y));
    return bitmap;
}

void SetPluginPreview(Driver& d, const ColourPicture& picture) {
    ClearPreview(d.Preview);
    SetPreviewImage(d.Preview, d.Colour->colour, picture, kPreviewFitSize, kPreviewFitSize);
    ApplyMonitorSettings(d.Monitor, d.Colour->colour, d.Preview.PaletteSize);
    RemapPreviewPalette(d.Preview, *d.Colour);
}

HBITMAP_NJ4 GetGmaData(Driver& d, std::int32_t kind, std::int32_t width, std::int32_t height) {
    if (kind == kGmaDataPreview) {
        // Zero is allowed here because it asks for the preview's own size; the plot below has no
        // such size and refuses it.
        if (!d.Preview.hasPicture() || width < 0 || height < 0) return nullptr;
        // The remap reads the working settings, so the record's group must be copied there first
        // or the preview would show older ones.
        d.Colour->gma.working = d.Data.Gma;
        RemapPreviewPalette(d.Preview, *d.Colour);  // adjusts the source gamut first
        const auto picture = RenderPreview(d.Preview, width, height);
        return picture ? BitmapFromPicture(*picture) : nullptr;
    }
    if (kind == kGmaDataGamutPlot) {
        if (!d.Profile.ProfileLoaded || width <= 0 || height <= 0) return nullptr;
        return BitmapFromPicture(GamutPlot(d.Colour->colour, d.Colour->gamut, width, height));
    }
    return nullptr;
}

void LoadMonitorAtStart(Driver& d) {
    const std::string problem = LoadMonitorSettings(MonitorsFilePath(), d.Monitor);
    if (!problem.empty()) d.Ui().messageBox(platform::MessageKind::Warning, problem, platform::Button::Ok);
    // Runs after a reported problem too, with whatever settings d.Monitor then holds.
    ApplyMonitorSettings(d.Monitor, d.Colour->colour, d.Preview.PaletteSize);
}

void FinalizePlugin(Driver& d) {
    PluginFreeProfile(d);
    ClearPreview(d.Preview);
}

}  // namespace nj4
