/*
 * Runs the colour preview on working copies of the record's settings. ChooseGmaPreview has
 * PrepareGmaPreview fill the preview state, the working group and the picture, then opens the
 * window through Dialogs. The record changes only on acceptance, and the colour core is set from
 * it once the window has closed, whatever the answer.
 */
#include "Drivers/plugin/gma_preview_choice.h"

#include <cmath>
#include <exception>

#include "Drivers/plugin/driver.h"
#include "Drivers/plugin/preview_calls.h"
#include "Drivers/plugin/preview_print.h"
#include "Drivers/plugin/profile_calls.h"
#include "platform/ui.h"

namespace nj4 {
namespace {

// Rounds because a float often lies just below its decimal value: 0.7f is about 0.69999999, which
// truncation would turn into 699 and not 700.
std::int32_t Thousandths(float value) { return static_cast<std::int32_t>(std::lround(double(value) * 1000.0)); }

void FillSquare(ColourPicture& p, int x0, int y0, const std::uint8_t rgb[3]) {
    for (int y = y0; y < y0 + kTestPictureSquare; ++y)
        for (int x = x0; x < x0 + kTestPictureSquare; ++x) {
            const bool outline =
                x == x0 || y == y0 || x == x0 + kTestPictureSquare - 1 || y == y0 + kTestPictureSquare - 1;
            std::uint8_t* q = p.at(x, y);
            for (int c = 0; c < 3; ++c) q[c] = outline ? 0 : rgb[c];
        }
}

}  // namespace

ColourPicture GmaTestPicture() {
    ColourPicture p(kTestPictureColumns * kTestPictureSquare, kTestPictureRows * kTestPictureSquare);
    for (int i = 0; i < kTestPictureColumns; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) {
                // For i = 1, j = 2, k = 3 the colour is 85, 170, 255 and the square starts at x =
                // 20, y = 220.
                const std::uint8_t rgb[3] = {std::uint8_t(i * 255 / 3), std::uint8_t(j * 255 / 3),
                                             std::uint8_t(k * 255 / 3)};
                FillSquare(p, i * kTestPictureSquare, (4 * j + k) * kTestPictureSquare, rgb);
            }
    return p;
}

bool PrepareGmaPreview(Driver& d) {
    d.PreviewPrint = MakePreviewPrintCallback(d);
    d.Preview.mediaWidth = Thousandths(d.Data.CustomWidth);
    d.Preview.mediaLength = Thousandths(d.Data.CustomLength);
    try {
        LoadJobProfile(d, false, 0.0f);
    } catch (const std::exception& e) {
        // Shown directly and not through ReportFailure, so a damaged profile is reported at every
        // opening.
        d.Ui().messageBox(platform::MessageKind::Warning, e.what(), platform::Button::Ok);
    }
    // Copied after the load, so the working group starts from the record even when the load
    // failed.
    d.Profile.ucr = d.Data.Ucr;
    if (!d.Preview.hasPicture()) SetPluginPreview(d, GmaTestPicture());
    return d.Preview.hasPicture();
}

std::uint8_t ChooseGmaPreview(Driver& d) {
    if (!PrepareGmaPreview(d)) return 0;
    GmaSettings edited = d.Data.Gma;
    const bool accepted = d.Dialogs->GmaPreview(d, edited);
    if (accepted) {
        d.Data.Gma = edited;
        d.Data.Ucr = d.Profile.ucr;
    }
    ApplyGmaSettings(*d.Colour, d.Data.Gma);
    return accepted ? 1 : 0;
}

}  // namespace nj4
