// Choose_Plugin_Data selector 11: what the driver does around the GMA
// preview window. The window itself is behind DriverDialogs::GmaPreview; it
// edits a copy of the record's GmaSettings and the working black-generation
// group (Driver::Profile.ucr), and the record takes both only when the window
// is accepted.
#pragma once

#include <cstdint>

#include "Drivers/Gamut/colour_picture.h"

namespace nj4 {

struct Driver;

// The picture the preview shows when the host handed none: 80 x 320 pixels,
// 4 columns x 16 rows of 20-pixel squares outlined in black; the square in
// column i and row 4j + k has red i * 255 / 3, green j * 255 / 3, blue
// k * 255 / 3.
inline constexpr int kTestPictureSquare = 20;
inline constexpr int kTestPictureColumns = 4, kTestPictureRows = 16;
ColourPicture GmaTestPicture();

// The steps before the window opens: installs the print callback, hands the
// preview the sheet size (CustomWidth and CustomLength x 1000, rounded),
// loads the record's profile without its lookup table (a damaged one is
// reported and the preview goes on without it), copies UcrSettings into the
// working black-generation group, and gives the preview the test picture
// when it has none. False when the preview still has nothing to show.
bool PrepareGmaPreview(Driver& d);

// Selector 11: PrepareGmaPreview, then the window on a copy of the record's
// GmaSettings. Accepted: GmaSettings and UcrSettings take the window's
// record and the working group, result 1. Otherwise 0 and the record is
// left as it was. Either way the colour core maps with the record's
// GmaSettings afterwards.
std::uint8_t ChooseGmaPreview(Driver& d);

}  // namespace nj4
