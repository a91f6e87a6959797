// The small pictures the profile lists show beside a profile: its gamut
// diagram (the printer gamut against the display's, cached next to the
// profile as "<profile>.PrvBmp"), its tone-reproduction curves and the tinted
// background the diagram is shown on. Drawn pixel by pixel, no Qt, so tests
// read known pixels.
//
// The pictures load the profile into a colour core and profile state of their
// own: the driver's loaded profile is never touched.
#pragma once

#include <filesystem>
#include <optional>

#include "Drivers/Gamut/color_conversions.h"
#include "Drivers/Gamut/gamut_boundary.h"
#include "Drivers/Gamut/profile/ink_curves.h"
#include "Drivers/status/rgb_picture.h"

namespace nj4 {

inline constexpr int kProfilePictureSize = 150;
inline constexpr status::Rgb kPictureGrid{160, 160, 160};
inline constexpr status::Rgb kButtonFace{240, 240, 240};
inline constexpr status::Rgb kPictureWhite{255, 255, 255};
inline constexpr status::Rgb kPictureBlack{0, 0, 0};
// The picture shown for a profile that has no ink table, when its folder has one.
inline constexpr const char* kNotFoundPreviewName = "NotFound.PrvBMP";
inline constexpr const char* kPreviewCacheExtension = ".PrvBmp";

// The printer gamut (red, outlined black) under the display gamut (blue,
// outlined navy) seen from above, each hue column's most chromatic point a
// vertex; the red and blue areas are then recoloured with the colours they
// stand for at L* 60 and 65, lightened.
status::RgbPicture GamutPlot(ColorState& colour, const GamutGrid& printer, const GamutGrid& source, int width,
                             int height);

// The gamut diagram of a profile file: nothing when the file does not exist;
// "NotFound.PrvBMP" of its folder (or nothing) when it has no ink table;
// otherwise the cached "<profile>.PrvBmp" when it is newer than the profile,
// else a new plot, which is then cached. A damaged gamut boundary throws.
std::optional<status::RgbPicture> ProfilePreviewImage(const std::filesystem::path& profile);

// The profile's six ink curves over a grid, with the identity line, framed.
status::RgbPicture ProfileCurvesImage(const std::filesystem::path& profile);
// The same picture from curves already loaded.
status::RgbPicture CurvesImage(const ProfileCurves& curves, int width, int height);

// The picture laid over `colour` with white transparent, framed black; an
// absent picture becomes a white one first.
void TintPreviewBackground(status::Rgb colour, std::optional<status::RgbPicture>& picture);

}  // namespace nj4
