// Pictures whose pixels hold Lab bytes (memory order L, a, b as a 32-bit
// QImage's blue, green, red) handed to the GMA preview's print callback, and
// the conversions between the colour core's Lab pictures and such images.
#pragma once

#include <QImage>

#include "Drivers/Gamut/colour_picture.h"
#include "Drivers/plugin/preview_print.h"

namespace nj4 {

// The pixel whose memory bytes read L, a, b.
inline QRgb LabPixel(std::uint8_t L, std::uint8_t a, std::uint8_t b) { return qRgb(b, a, L); }
// A Lab picture (bytes L, a, b per pixel) as such an image.
QImage LabImage(const ColourPicture& lab);
// A display picture as a QImage and back (24-bit red, green, blue).
QImage DisplayImage(const ColourPicture& picture);
ColourPicture PictureFromImage(const QImage& image);

// Kind 2 with the image as a 32-bit bitmap at `ppi` across and down. False
// when no callback is installed (nothing is printed then).
bool PrintLabImage(const PreviewPrintCallback& print, const QImage& lab, int ppi);

}  // namespace nj4
