// novajet4 gui gma-preview PICTURE [--profile P]: the soft proof window over
// a picture, opened as a host opens it: the picture handed to the driver
// with Set_Plugin_Preview, then Choose_Plugin_Data 11. Accept stores the
// edited settings as the host's.
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "gui_forms.h"
#include "hosts/loader/host_session.h"
#include "hosts/loader/host_settings.h"
#include "hosts/pictures/picture_reader.h"
#include "host_folders.h"
#include "novajet4/bitmap.h"

namespace nj4::cli {
namespace {

constexpr std::int32_t kProfileNameSelector = 10;
constexpr std::int32_t kGmaPreviewSelector = 11;

// Lets unique_ptr release the bitmap through the library's own function on every way out, early
// returns included.
struct BitmapFree {
    void operator()(nj4_bitmap* b) const { nj4_bitmap_free(b); }
};
using Bitmap = std::unique_ptr<nj4_bitmap, BitmapFree>;

// The picture as a 24-bit host bitmap (grey pictures as grey, a fourth
// channel dropped).
Bitmap ReadBitmap(const std::string& file) {
    auto reader = pictures::OpenPicture(file);
    const pictures::PictureInfo& info = reader->info();
    Bitmap bitmap(nj4_bitmap_create(info.width, info.height, 24));
    if (!bitmap) throw std::runtime_error("the picture " + file + " is too large for a preview");
    // Widening the width before the multiplication keeps the product out of 32-bit arithmetic. The
    // buffer holds one row and is reused for each.
    std::vector<std::uint8_t> row(std::size_t(info.width) * info.channels);
    for (std::int32_t y = 0; y < info.height; ++y) {
        reader->readRow(row.data());
        std::uint8_t* out = nj4_bitmap_row(bitmap.get(), y);
        for (std::int32_t x = 0; x < info.width; ++x) {
            const std::uint8_t* p = &row[std::size_t(x) * info.channels];
            // One or two channels count as grey: the first value fills all three bytes and a
            // second channel is ignored.
            const bool grey = info.channels < 3;
            // The host bitmap stores the channels in reverse order, so a source pixel 10, 20, 30
            // is written as 30, 20, 10.
            out[3 * x] = grey ? p[0] : p[2];
            out[3 * x + 1] = grey ? p[0] : p[1];
            out[3 * x + 2] = p[0];
        }
    }
    return bitmap;
}

int OpenGmaPreview(const GuiArgs& args) {
    std::string picture, profile;
    for (std::size_t i = 0; i < args.rest.size(); ++i) {
        const std::string& a = args.rest[i];
        if (a == "--profile" && i + 1 < args.rest.size()) {
            profile = args.rest[++i];
        } else if (!a.empty() && a[0] != '-' && picture.empty()) {
            picture = a;
        } else {
            std::cerr << "usage: novajet4 gui gma-preview PICTURE [--profile P] [--screenshot PNG] [--page N]\n";
            return kExitUsage;
        }
    }
    if (picture.empty()) {
        std::cerr << "usage: novajet4 gui gma-preview PICTURE [--profile P] [--screenshot PNG] [--page N]\n";
        return kExitUsage;
    }
    // Declared before the session so that it is destroyed after it, and the driver never outlives
    // the picture it was handed. Reading it first also means that a bad picture ends the command
    // before the driver is loaded.
    Bitmap bitmap;
    try {
        bitmap = ReadBitmap(picture);
    } catch (const std::exception& e) {
        std::cerr << "novajet4 gui gma-preview: " << e.what() << "\n";
        return kExitFailed;
    }
    HostSession session(PluginLibrary(), DataFolder());
    session.applyHostSettings();
    // Set after the stored settings, so that --profile replaces the profile they name.
    if (!profile.empty() && session.plugin().SetDatatype(kProfileNameSelector, profile) != 1) {
        std::cerr << "novajet4 gui gma-preview: the driver did not take the profile " << profile << "\n";
        return kExitFailed;
    }
    // Only the raw pointer is passed. The unique_ptr keeps ownership and has to hold the bitmap
    // while the window below is open.
    session.plugin().Set_Plugin_Preview(bitmap.get());
    // A zero result returns before the save, so a cancelled preview leaves the host's stored
    // settings as they were.
    if (!session.plugin().Choose_Plugin_Data(kGmaPreviewSelector)) return kExitFailed;
    SaveHostSettings(HostSettingsFile(), session.data());
    return kExitOk;
}

}  // namespace
}  // namespace nj4::cli

NJ4_GUI_FORM("gma-preview", "the soft proof window over a picture", nj4::cli::OpenGmaPreview);
