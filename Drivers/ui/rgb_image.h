// Pictures of the plain drawing code shown in Qt widgets.
#pragma once

#include <QColor>
#include <QImage>

#include "Drivers/status/rgb_picture.h"

namespace nj4::ui {

// A copy of `picture` as a 24-bit image (a null image when it is empty).
inline QImage toImage(const status::RgbPicture& picture) {
    if (picture.empty()) return {};
    QImage image(picture.width(), picture.height(), QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        std::copy_n(picture.row(y), std::size_t(picture.width()) * 3, image.scanLine(y));
    return image;
}

inline status::Rgb toRgb(const QColor& c) {
    return {std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
}

inline QColor toColor(status::Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace nj4::ui
