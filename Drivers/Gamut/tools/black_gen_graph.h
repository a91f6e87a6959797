// The black-generation curve pictures: the editor's graph (255 x 256, x the
// black channel as 255 - K, y the value from 255 at the bottom) and the
// smaller picture the settings dialog shows on its GCR page. Drawn pixel by
// pixel (no antialiasing) into 24-bit pictures, so tests read known pixels.
#pragma once

#include <QImage>

#include "Drivers/Gamut/profile/ink_curves.h"
#include "Drivers/Gamut/profile/ucr_settings.h"

namespace nj4 {

inline constexpr int kBlackGenGraphWidth = 255;
inline constexpr int kBlackGenGraphHeight = 256;

// The editor's graph: tinted regions before X1 and beyond (X2, Y2), grid,
// dotted X1/X2 lines, the GcrAmount curve and the four ink curves through
// MixBlack with `curves` (unchanged inks when no profile is loaded).
QImage BlackGenWindowGraph(const UcrSettings& ucr, const ProfileCurves& curves);

// The settings dialog's picture of width x height.
QImage BlackGenGraph(int width, int height, const UcrSettings& ucr, const ProfileCurves& curves);

// The grey strip under the editor's graph: column a in grey a * 255 / width.
QImage BlackGenRampStrip(int width, int height);

// The editor's status text for the mouse at (x, y) over the graph.
QString BlackGenMouseText(int x, int y);

}  // namespace nj4
