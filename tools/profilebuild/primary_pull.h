// Unprintable colours pulled towards the printer's primaries before they are
// clipped into the gamut, so that the display's primaries print the
// printer's solids even when no gamut mapping runs.
//
// A display primary lies at another hue, lightness and chroma than the
// printer's (display cyan is far greener and lighter than printed cyan,
// display magenta bluer): clipping it where it is would mix in a second ink
// or print a tint. The pull turns the hue, shifts the lightness and scales
// the chroma; it grows with the distance outside the gamut, from nothing at
// the boundary (printable colours stay as they are) to the whole difference
// at the display primary's distance, so that each display primary lands on
// the printer's. It is interpolated linearly in hue between the six
// primaries, so neighbouring hues stay in order.
#pragma once

#include "gamut_surface.h"

#include <array>

namespace nj4::profilebuild {

class PrimaryPull {
public:
    PrimaryPull() = default;  // turns nothing
    // display, printer: red, yellow, green, cyan, blue, magenta in JAB.
    PrimaryPull(const std::array<nj4::Jab, 6>& display, const std::array<nj4::Jab, 6>& printer,
                const ChromaLimit& limit);

    nj4::Jab apply(const nj4::Jab& target, const ChromaLimit& limit) const;
    bool active() const { return active_; }

private:
    struct Corner {
        double hue = 0;    // display hue, radians in [0, 2 pi)
        double turn = 0;   // printer hue minus display hue, radians
        double lift = 0;   // printer J minus display J
        double scale = 1;  // printer chroma over display chroma
        double reach = 1;  // the display primary's distance outside the gamut
    };
    std::array<Corner, 6> corners_{};  // ordered by hue
    bool active_ = false;
};

// JAB of RGB red, yellow, green, cyan, blue and magenta on the default display.
std::array<nj4::Jab, 6> displayPrimaries();
// JAB of the printer's M+Y, Y, C+Y, C, C+M and M at full ink.
std::array<nj4::Jab, 6> printerPrimaries(const PrinterSpace& space);

}  // namespace nj4::profilebuild
