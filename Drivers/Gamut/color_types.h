// Small value types of the colour core: XYZ triples, 3x3 matrices and the
// colour spaces the conversions move between.
#pragma once

#include <cstdint>

namespace nj4 {

// A triple of doubles; used for CIE XYZ (relative, white Y = 1), whites and
// linear RGB.
struct Vec3 {
    double x = 0, y = 0, z = 0;
};

// Row-major 3x3 matrix: m[row][column].
struct Mat3 {
    double m[3][3] = {};
};

// The appearance space: lightness J (0..100) and the chroma coordinates
// ac, bc (roughly -180..+180).
struct Jab {
    double J = 0, ac = 0, bc = 0;
};

// CIELAB.
struct Lab {
    double L = 0, a = 0, b = 0;
};

// Normalised cube coordinates of JAB that index the ink table:
// u = ac/180, v = bc/180, w = (J - 50)/50, each in [-1, 1].
struct Cxyz {
    double u = 0, v = 0, w = 0;
};

// Display RGB, each channel 0..255.
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

Vec3 MulMatrix3Vec(const Mat3& a, const Vec3& v);
// Inverse by cofactors; a determinant of exactly 0 gives the all-zero matrix.
Mat3 InvertMatrix3(const Mat3& a);

}  // namespace nj4
