// What the eye sees of a picture from a viewing distance: the colours split
// into a luminance and two colour-opponent channels, each blurred by the
// eye's spatial sensitivity for it (a sum of Gaussians whose widths are
// angles, so the blur grows with the distance), and joined again. Fine
// detail in the colour channels is lost first, fine luminance detail later;
// this is why the grain of a halftone vanishes from a step back while its
// average colour stays.
//
// The channels and kernels are the opponent-colour model of Zhang and
// Wandell (1997): O1 luminance, O2 red-green, O3 blue-yellow, linear in XYZ,
// with the colour channels made blind to grey (against the D50 white).
#pragma once

#include <array>
#include <vector>

#include "tools/profilebuild/colour_math.h"

namespace nj4::proof {

using profilebuild::Vec3;

constexpr int kOpponentChannels = 3;

// XYZ (media-relative, D50) into the opponent channels and back; greys have
// colour channels of 0.
Vec3 xyzToOpponent(const Vec3& xyz);
Vec3 opponentToXyz(const Vec3& opponent);

// Picture samples per degree of visual angle for `samplesPerInch` seen from
// `distanceCm`.
double samplesPerDegree(double samplesPerInch, double distanceCm);

// One plane of samples, rows top-down.
struct Plane {
    int width = 0, height = 0;
    std::vector<double> values;
};

// Blurs a plane with a Gaussian of standard deviation `sigma` samples; the
// edges are weighed by the part of the kernel inside the plane.
void gaussianBlur(Plane& plane, double sigma);

// Blurs a plane with the eye's kernel for opponent channel 0, 1 or 2 at
// `samplesPerDegree` (the kernel's weights sum to 1: flat areas keep their
// value).
void eyeBlur(Plane& plane, int channel, double samplesPerDegree);

}  // namespace nj4::proof
