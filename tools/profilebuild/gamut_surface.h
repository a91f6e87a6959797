// The surface of the printable colours: the faces of the printer's control
// box sent through the model into JAB. From it come the largest printable
// chroma at each lightness and hue (for mapping unprintable colours into the
// gamut) and the gamut boundary descriptor that the profile stores.
#pragma once

#include "printer_space.h"

#include "Drivers/Gamut/gamut_boundary.h"

#include <vector>

namespace nj4::profilebuild {

struct SurfaceSample {
    Control control;
    nj4::Jab jab;
};

// (`steps` + 1)^3 points on each of the eight faces of the control box.
std::vector<SurfaceSample> sampleSurface(const PrinterSpace& space, int steps);

// Largest printable chroma as a smooth function of lightness and hue.
class ChromaLimit {
public:
    explicit ChromaLimit(const std::vector<SurfaceSample>& surface);

    double maxChroma(double J, double hue) const;  // hue in radians
    double blackJ() const { return blackJ_; }
    const nj4::Jab& black() const { return black_; }  // the darkest printable colour
    double whiteJ() const { return whiteJ_; }
    // An unprintable colour moved, at constant hue, to a little beyond the
    // nearest colour of the printable boundary (lightness and chroma weighed
    // alike): colours beyond the cusp land on it, so the display's primaries
    // reach the printer's solids. The inversion then takes the nearest
    // printable colour of what is left; leaving that margin keeps table
    // cells that straddle the gamut's edge accurate for the printable colours
    // inside them. Printable colours are returned as they are.
    nj4::Jab clip(const nj4::Jab& target) const;
    bool printable(const nj4::Jab& target) const;
    // JAB distance to the nearest boundary colour at the same hue (0 inside).
    double distanceOutside(const nj4::Jab& target) const;
    // Clearly printable: well inside the sampled surface, whose bins never
    // reach beyond the gamut.
    bool wellInside(const nj4::Jab& target) const;

private:
    struct Nearest {
        double J, C, distance2;
    };
    Nearest nearest(const nj4::Jab& target) const;
    static constexpr int kBinsPerJ = 2;  // J 0, 0.5, ... 100
    static constexpr int kLightnessBins = 100 * kBinsPerJ + 1;
    static constexpr int kHueBins = 360;  // 1 degree each
    double& bin(int j, int h) { return chroma_[j * kHueBins + h]; }
    double bin(int j, int h) const { return chroma_[j * kHueBins + h]; }
    static double interpolate(const std::vector<double>& bins, double J, double hue);
    std::vector<double> chroma_;   // the limit, each bin the largest of its neighbourhood
    std::vector<double> sampled_;  // the limit as sampled
    double blackJ_ = 0, whiteJ_ = 100;
    nj4::Jab black_;
};

// The printer gamut boundary: segment maxima of the surface, gaps filled,
// concave dents smoothed, black J at the darkest printable colour.
nj4::GamutGrid gamutBoundary(const std::vector<SurfaceSample>& surface, double blackJ);

}  // namespace nj4::profilebuild
