// The gamut-mapping editor's two computed pictures as plain code: the RGB
// plane of one hue (every lightness and chroma of the hue-plane panel in
// its display colour, out-of-gamut colours white) and the working image
// mapped pixel by pixel through the gamut mapping.
#pragma once

#include <functional>

#include "Drivers/Gamut/colour_picture.h"
#include "Drivers/Gamut/gamut_transform.h"

namespace nj4 {

// The RGB plane covers the hue-plane panel: J = 100 - i (i = 0..100) and
// C = j (j = 0..200), each painted as a 2 x 2 block at x = 2 j, y = 2 i.
inline constexpr int kRgbPlaneWidth = 400, kRgbPlaneHeight = 200;

// The plane at `hue` (radians): each (J, C) shown with JAB_To_RGB, or with
// `mapped` after AdjustLightnessChroma and CompressToGamut; a colour that
// raises the out-of-gamut flag is white. Blocks past the picture's edge
// are left out. The flag is clear afterwards.
ColourPicture RgbPlane(ColourCore& core, double hue, bool mapped);

// How the working image is shown: `gamutMap` sends every colour through
// AdjustLightnessChroma and CompressToGamut, `monitor` converts back with
// JAB_To_CalibratedRGB instead of JAB_To_RGB.
struct ImagePreviewMode {
    bool gamutMap = false;
    bool monitor = false;
};
// Rows between two calls of the progress callback.
inline constexpr int kImagePreviewRowsPerStep = 3;

struct ImagePreviewRun {
    ColourPicture picture;  // rows not reached keep the working image's colours
    int rowsDone = 0;
    bool stopped = false;
};
// Every pixel through RGB_To_JAB, the mode's mapping and back, row by row.
// `keepGoing` (when given) runs after every kImagePreviewRowsPerStep rows
// with the rows done so far; false stops the run there.
ImagePreviewRun MapImagePreview(ColourCore& core, const ColourPicture& image, ImagePreviewMode mode,
                                const std::function<bool(const ImagePreviewRun&)>& keepGoing = {});

}  // namespace nj4
