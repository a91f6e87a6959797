/*
 * Evaluates cubic polynomials in three variables by summing 64 terms with running powers, and uses
 * three per bank slot for L, a and b.
 */
#include "Drivers/Gamut/gma_polynomial.h"

namespace nj4 {

double EvalPolynomial3(const Polynomial3& c, double x, double y, double z) {
    double sum = 0, xi = 1;
    for (int i = 0; i < 4; ++i, xi *= x) {
        double yj = 1;
        for (int j = 0; j < 4; ++j, yj *= y) {
            double zk = 1;
            // At i = 1, j = 2, k = 3 this adds c[27] x y^2 z^3.
            for (int k = 0; k < 4; ++k, zk *= z) sum += c[i * 16 + j * 4 + k] * xi * yj * zk;
        }
    }
    return sum;
}

Lab EvalPolynomialBank(const PolynomialBank& bank, int slot, double x, double y, double z) {
    if (slot < 0 || slot >= int(bank.entries.size()) || !bank.entries[slot]) return {};
    const PolynomialBank::Slot& s = *bank.entries[slot];
    return {EvalPolynomial3(s.L, x, y, z), EvalPolynomial3(s.a, x, y, z), EvalPolynomial3(s.b, x, y, z)};
}

}  // namespace nj4
