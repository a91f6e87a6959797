// The project's 24-bit pictures shown in Qt widgets, and the two profile
// pictures as the profile lists show them.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <filesystem>

#include "Drivers/status/rgb_picture.h"

namespace nj4::ui {

QImage ToQImage(const status::RgbPicture& picture);

// The profile's gamut diagram with its white on `background`, framed; a
// profile without a diagram shows the framed background. A missing file or a
// damaged gamut boundary gives an empty pixmap.
QPixmap GamutDiagramPixmap(const std::filesystem::path& profile, QColor background);
// The profile's tone-reproduction curves at `size`; empty for a missing file.
QPixmap CurvesPixmap(const std::filesystem::path& profile, QSize size);

}  // namespace nj4::ui
