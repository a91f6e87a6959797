// The printer seen from the colour core: control points (c', m', y', k) in
// [0, 1]^4 mapped to CMYK under the total ink limit, and the printed colour
// of each in the driver's JAB space (print viewing conditions with the paper
// as white, so that bare paper is J 100, ac = bc = 0).
//
// Ink limit: above it C, M and Y are scaled down together; K is never
// reduced, as in the driver's own ink limit.
//
// Black strategy: a colour can mostly be printed with more or less black;
// the inversion picks the mix closest to a preferred black amount that
// rises from none in the light tones (no black dots in highlights) to full
// at the printer's black, less for saturated colours. Where the colour needs
// a certain black (dark, saturated colours at the gamut's edge) the colour
// wins.
#pragma once

#include "forward_model.h"

#include "Drivers/Gamut/color_conversions.h"

#include <vector>

namespace nj4::profilebuild {

struct Cmyk {
    double c = 0, m = 0, y = 0, k = 0;  // ink fractions 0..1
};

using Control = std::array<double, 4>;

struct BlackStrategy {
    double startJ = 70.0;          // lightness above which no black is preferred
    double exponent = 1.0;         // shape of the preferred black below startJ
    double chromaScale = 30.0;     // chroma at which the preference halves ...
    double darkChromaScale = 3.0;  // ... times 1 + this at the printer's black
    double firstWeight = 100.0;    // weight of the preference in the first pass (JAB² per ink²) ...
    double weight = 1.0;           // ... and in the second, which settles the colour
    double stay = 0.01;            // weight of staying near the starting mix (JAB² per ink²)
    bool useBlack = true;          // false: K stays 0
};

class PrinterSpace {
public:
    // inkLimit: total ink as a fraction of one full ink (3.0 = 300 %), 1..4.
    PrinterSpace(const ForwardModel& model, double inkLimit, const BlackStrategy& black = {});

    Cmyk inksAt(const Control& control) const;
    nj4::Jab jabOfInks(const Cmyk& inks) const;
    nj4::Jab jabAt(const Control& control) const { return jabOfInks(inksAt(control)); }

    // Colour of all four inks at full under the ink limit (near the darkest).
    nj4::Jab black() const { return jabAt({1, 1, 1, 1}); }
    double preferredBlack(const nj4::Jab& target) const;

    // Moves `control` (damped Gauss-Newton inside the box, from its value)
    // to the mix whose colour is nearest to `target` with the preferred
    // black. A first pass with a strong preference finds the black, a
    // second with a weak one settles the colour. Where many mixes give nearly the same colour (the darkest
    // tones) a weak pull towards the starting mix picks the one nearest to
    // it, so that neighbouring colours get neighbouring mixes. Returns the
    // squared JAB distance left.
    double invert(const nj4::Jab& target, Control& control) const;

    const ForwardModel& model() const { return model_; }
    const nj4::ColorState& colour() const { return colour_; }
    double inkLimit() const { return inkLimit_; }

private:
    double solve(const nj4::Jab& target, Control& control, double blackWeight, int iterations) const;

    nj4::Jab exactJab(const Cmyk& inks) const;

    const ForwardModel& model_;
    nj4::ColorState colour_;
    // The model's colours in JAB tabulated on a regular ink grid that holds
    // the model's own grid nodes; interpolating it is many times faster than
    // the appearance model, and the inversion evaluates it millions of times.
    static constexpr int kJabGrid = 17;
    std::vector<double> jabNodes_;
    double inkLimit_;
    BlackStrategy black_;
    double blackJ_ = 0;
};

}  // namespace nj4::profilebuild
