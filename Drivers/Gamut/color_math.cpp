#include "Drivers/Gamut/color_types.h"

namespace nj4 {

Vec3 MulMatrix3Vec(const Mat3& a, const Vec3& v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z, a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}

Mat3 InvertMatrix3(const Mat3& a) {
    // Cofactor of (r, c) with the indices taken cyclically, so no sign
    // juggling is needed: C[r][c] = a[r+1][c+1]*a[r+2][c+2] - a[r+1][c+2]*a[r+2][c+1].
    Mat3 cof;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof.m[r][c] = a.m[r1][c1] * a.m[r2][c2] - a.m[r1][c2] * a.m[r2][c1];
        }
    }
    const double det = a.m[0][0] * cof.m[0][0] + a.m[0][1] * cof.m[0][1] + a.m[0][2] * cof.m[0][2];
    Mat3 inv;
    if (det == 0) return inv;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) inv.m[r][c] = cof.m[c][r] / det;  // adjugate = transposed cofactors
    return inv;
}

}  // namespace nj4
