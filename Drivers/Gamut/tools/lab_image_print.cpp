/*
 * Converts between three-byte pictures and 32-bit images, and passes a Lab image to a print
 * callback. Both picture-to-image functions share one pixel loop and differ in how they order the
 * three bytes. Printing copies the image into a bitmap that lives only for the callback.
 */
#include "Drivers/Gamut/tools/lab_image_print.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace nj4 {

namespace {

// A picture's pixels as an RGB32 image, each made by `pixel` from its three bytes.
template <class Pixel>
QImage ImageOf(const ColourPicture& picture, Pixel pixel) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x) row[x] = pixel(picture.at(x, y));
    }
    return image;
}

}  // namespace

QImage LabImage(const ColourPicture& lab) {
    return ImageOf(lab, [](const std::uint8_t* p) { return LabPixel(p[0], p[1], p[2]); });
}

QImage DisplayImage(const ColourPicture& picture) {
    return ImageOf(picture, [](const std::uint8_t* p) { return qRgb(p[0], p[1], p[2]); });
}

ColourPicture PictureFromImage(const QImage& image) {
    // Other formats are brought to 32 bits per pixel first, since the loop reads each row as QRgb
    // values.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    ColourPicture picture(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            std::uint8_t* p = picture.at(x, y);
            p[0] = std::uint8_t(qRed(row[x]));
            p[1] = std::uint8_t(qGreen(row[x]));
            p[2] = std::uint8_t(qBlue(row[x]));
        }
    }
    return picture;
}

bool PrintLabImage(const PreviewPrintCallback& print, const QImage& lab, int ppi) {
    if (!print) return false;
    const QImage pixels = lab.convertToFormat(QImage::Format_RGB32);
    // The deleter frees the bitmap on return and also when the callback throws, so the callback
    // must not keep the pointer.
    const std::unique_ptr<nj4_bitmap, decltype(&nj4_bitmap_free)> bitmap(
        nj4_bitmap_create(pixels.width(), pixels.height(), 32), &nj4_bitmap_free);
    if (!bitmap)
        throw std::runtime_error("There is not enough memory for a picture of " + std::to_string(pixels.width()) +
                                 " x " + std::to_string(pixels.height()) + " pixels to print.");
    // Rows are copied one at a time through their own row pointers, so the two row layouts need
    // not match beyond width x 4 bytes of pixels.
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(nj4_bitmap_row(bitmap.get(), y), pixels.constScanLine(y), std::size_t(pixels.width()) * 4);
    print(kPreviewPrintBitmap, bitmap.get(), ppi, ppi);
    return true;
}

}  // namespace nj4
