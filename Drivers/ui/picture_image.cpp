/*
 * Draws a profile's gamut diagram and its curves as Qt pixmaps. Both functions return a null
 * pixmap when the profile is not a regular file; otherwise they have an RgbPicture made and copy
 * it through ToQImage.
 */
#include "Drivers/ui/picture_image.h"

#include <optional>
#include <system_error>

#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/tools/profile_pictures.h"

namespace nj4::ui {

QImage ToQImage(const status::RgbPicture& p) {
    QImage img(p.width(), p.height(), QImage::Format_RGB888);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const status::Rgb c = p.at(x, y);
            // setPixel takes care of the byte order and row padding of the image format.
            img.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    return img;
}

QPixmap GamutDiagramPixmap(const std::filesystem::path& profile, QColor background) {
    std::error_code ec;
    // The error_code overload reports a path that can't be examined as false instead of throwing.
    if (!std::filesystem::is_regular_file(profile, ec)) return {};
    std::optional<status::RgbPicture> picture;
    try {
        picture = ProfilePreviewImage(profile);
    } catch (const GamutError&) {
        return {};  // the profile check names the damaged boundary
    }
    const status::Rgb tint{std::uint8_t(background.red()), std::uint8_t(background.green()),
                           std::uint8_t(background.blue())};
    // The tint works on the RgbPicture, so it comes before the conversion.
    TintPreviewBackground(tint, picture);
    return QPixmap::fromImage(ToQImage(*picture));
}

QPixmap CurvesPixmap(const std::filesystem::path& profile, QSize size) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(profile, ec)) return {};
    ProfileCurves curves;
    LoadProfileCurves(curves, profile, 0);
    // The curves are drawn at the requested pixel size, so no scaling follows.
    return QPixmap::fromImage(ToQImage(CurvesImage(curves, size.width(), size.height())));
}

}  // namespace nj4::ui
