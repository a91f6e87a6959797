/*
 * Computes two pictures pixel by pixel with the conversions and mapping of one ColourCore.
 * RgbPlane makes its colours from a lightness and chroma grid, while MapImagePreview takes them
 * from an image and can be stopped between rows. Both convert through core.colour and clear its
 * out-of-gamut flag before they return.
 */
#include "Drivers/Gamut/tools/gma_editor_pictures.h"

#include <algorithm>
#include <cmath>

namespace nj4 {

namespace {

constexpr int kPlaneMaxLightness = 100;
constexpr int kPlaneMaxChroma = 200;
constexpr int kPlaneBlock = 2;

void Put(std::uint8_t* px, const Rgb& c) {
    px[0] = std::uint8_t(std::clamp(c.r, 0, 255));
    px[1] = std::uint8_t(std::clamp(c.g, 0, 255));
    px[2] = std::uint8_t(std::clamp(c.b, 0, 255));
}

}  // namespace

ColourPicture RgbPlane(ColourCore& core, double hue, bool mapped) {
    ColourPicture out(kRgbPlaneWidth, kRgbPlaneHeight);
    const double cosHue = std::cos(hue), sinHue = std::sin(hue);
    for (int i = 0; i <= kPlaneMaxLightness; ++i)
        for (int j = 0; j <= kPlaneMaxChroma; ++j) {
            Jab c{double(kPlaneMaxLightness - i), j * cosHue, j * sinHue};
            if (mapped) ApplyGma(core.gma, core.gamut, c);
            // Cleared for each point, and after the mapping, so that the test below sees only what
            // JAB_To_RGB raises for this colour.
            core.colour.outOfGamut = false;
            Rgb rgb = JAB_To_RGB(core.colour, c);
            if (core.colour.outOfGamut) rgb = {255, 255, 255};
            for (int dy = 0; dy < kPlaneBlock; ++dy)
                for (int dx = 0; dx < kPlaneBlock; ++dx) {
                    const int x = j * kPlaneBlock + dx, y = i * kPlaneBlock + dy;
                    // Row i = 100 starts at y = 200 and column j = 200 at x = 400, just outside
                    // the picture, so J 0 and C 200 are computed but not painted.
                    if (x < out.width && y < out.height) Put(out.at(x, y), rgb);
                }
        }
    core.colour.outOfGamut = false;
    return out;
}

ImagePreviewRun MapImagePreview(ColourCore& core, const ColourPicture& image, ImagePreviewMode mode,
                                const std::function<bool(const ImagePreviewRun&)>& keepGoing) {
    ImagePreviewRun run{image, 0, false};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* src = image.at(x, y);
            Jab c = RGB_To_JAB(core.colour, src[0], src[1], src[2]);
            if (mode.gamutMap) ApplyGma(core.gma, core.gamut, c);
            Put(run.picture.at(x, y), mode.monitor ? JAB_To_CalibratedRGB(core.colour, c) : JAB_To_RGB(core.colour, c));
        }
        run.rowsDone = y + 1;
        // The last row makes no call, so a run that reaches the end is not marked as stopped: 6
        // rows give one call, after row 3.
        if (keepGoing && run.rowsDone % kImagePreviewRowsPerStep == 0 && run.rowsDone < image.height &&
            !keepGoing(run)) {
            run.stopped = true;
            break;
        }
    }
    core.colour.outOfGamut = false;
    return run;
}

}  // namespace nj4
