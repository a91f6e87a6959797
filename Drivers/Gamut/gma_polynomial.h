// The bank of colour polynomials (256 slots of three cubic polynomials in
// cyan, magenta and yellow ink amounts giving L, a, b). Nothing loads it, so
// every slot stays unloaded and yields L = a = b = 0.
#pragma once

#include <array>
#include <memory>

#include "Drivers/Gamut/color_types.h"

namespace nj4 {

using Polynomial3 = std::array<double, 64>;  // c[i*16 + j*4 + k] x^i y^j z^k

double EvalPolynomial3(const Polynomial3& c, double x, double y, double z);

struct PolynomialBank {
    struct Slot {
        Polynomial3 L{}, a{}, b{};
    };
    std::array<std::unique_ptr<Slot>, 256> entries;  // empty = unloaded (not "slots": a Qt keyword)
};

// Lab of a slot for ink amounts x, y, z in 0..1; (0, 0, 0) when unloaded or
// out of range.
Lab EvalPolynomialBank(const PolynomialBank& bank, int slot, double x, double y, double z);

}  // namespace nj4
