/*
 * Turns one colour, or three ink amounts and a code, into eight channel bytes in table order,
 * black first, and writes them to one entry of each table in use.
 */
#include "Drivers/separation/grid_points.h"

#include <algorithm>

#include "Drivers/separation/direct_inks.h"

namespace nj4 {

namespace {
constexpr int kNone = 255;
}  // namespace

GridInks ProfileGridPoint(const ColourCore& core, const InkConverter& inks, double c1, double c2, double c3,
                          bool labInput) {
    const Inks amounts = ColorToInks(core, c1, c2, c3, labInput);
    int K = amounts[0], C = amounts[1], M = amounts[2], Y = amounts[3], e4 = amounts[4], e5 = amounts[5];
    int e6 = kNone, e7 = kNone;
    inks.generateBlack(C, M, Y, K);
    inks.limitTotalInk(C, M, Y, K, e4, e5);
    for (int* v : {&C, &M, &Y, &K, &e4, &e5}) *v = kNone - *v;
    // The curves take eight channels, so e6 and e7 only fill the places; the result holds 255 for
    // both, whatever the curves make of them.
    inks.applyInkCurves(C, M, Y, K, e4, e5, e6, e7);
    const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    return {b(K), b(C), b(M), b(Y), b(e4), b(e5), kNone, kNone};
}

GridInks DirectGridPoint(const InkConverter& inks, int c1, int c2, int c3, int code) {
    int p1 = c1, p2 = c2, p3 = c3, p4 = code, o5 = 0, o6 = 0, o7 = 0, o8 = 0;
    SeparateDirectInks(inks, p1, p2, p3, p4, o5, o6, o7, o8);
    const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    return {b(p4), b(p1), b(p2), b(p3), b(o5), b(o6), b(o7), b(o8)};
}

void StoreGridPoint(SeparationState& s, int inkCount, std::size_t index, const GridInks& inks) {
    // Counts between the supported ones round down: 7 stores six tables and 5 stores four. Below 4
    // just that many are stored, so 0 stores none.
    const int stored = inkCount >= 8 ? 8 : inkCount >= 6 ? 6 : std::min(inkCount, 4);
    for (int n = 0; n < stored; ++n) s.SeparationTable[n][index] = inks[n];
}

}  // namespace nj4
