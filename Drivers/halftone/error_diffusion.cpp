// Serpentine error diffusion with the Floyd-Steinberg weights 7, 3, 5, 1.
#include <algorithm>

#include "Drivers/halftone/halftone_rows.h"

namespace nj4 {

namespace {

inline std::int32_t ClampByte(std::int32_t v) { return std::min(std::max(v, 0), 255); }

// Per quantised value: the drop level, the error and seven times the error
// (the carry to the next pixel), so that the carry is one lookup.
struct DiffusionTables {
    std::int32_t level[256];
    std::int32_t error[256];
    std::int32_t carry[256];
    explicit DiffusionTables(const LevelTablePair& pair) {
        for (int v = 0; v < 256; ++v) {
            level[v] = pair.Levels[v];
            error[v] = v - pair.Values[v];
            carry[v] = 7 * error[v];
        }
    }
};

// Clamping a value into 0..255, adding noise n and clamping again is one
// clamp of value + n into [clamp(n), clamp(255 + n)].
struct NoiseBounds {
    std::int32_t noise[256], low[256], high[256];
    explicit NoiseBounds(const std::array<std::int32_t, 256>& table) {
        for (int k = 0; k < 256; ++k) {
            noise[k] = table[k];
            low[k] = ClampByte(table[k]);
            high[k] = ClampByte(255 + table[k]);
        }
    }
};

// a < b ? yes : no without a branch: the sign of the carried sum is a coin
// toss, and the compiler turns a plain ternary into a branch that
// mispredicts.
inline std::int64_t IfLess(std::int64_t a, std::int64_t b, std::int64_t yes, std::int64_t no) {
#if defined(__x86_64__)
    asm("cmp %[b], %[a]\n\tcmovl %[yes], %[no]" : [no] "+r"(no) : [a] "r"(a), [b] "r"(b), [yes] "r"(yes) : "cc");
    return no;
#else
    return a < b ? yes : no;
#endif
}

// One row's place in the scan and the diffusion state carried along it.
// Slot j of the error row carries the error for pixel j - 1 of the next row;
// slots 0 and width + 1 are margins.
struct RowWalk {
    std::uint8_t* row = nullptr;
    std::int32_t* errors = nullptr;
    std::int32_t p = 0, slot = 0;  // pixel and error slot of the next step
    std::uint32_t r = 0;           // noise index of the step before
    // The carry is kept 64 bits wide so that the value it leads to indexes
    // the tables without a sign extension on the pixel-to-pixel chain.
    std::int64_t carry = 0;
    std::int32_t pending = 0, previous = 0;

    RowWalk() = default;
    RowWalk(std::uint8_t* r0, std::int32_t* e0, std::int32_t width, std::int32_t direction, std::uint32_t draw)
        : row(r0), errors(e0), p(direction > 0 ? 0 : width - 1), slot(direction > 0 ? 0 : width + 1), r(draw) {}

    // The error's share for the next row and its neighbours; unchanged for a
    // zero error.
    void spread(std::int32_t e) {
        if (e != 0) {
            errors[slot] = pending + 3 * e;
            pending = previous + 5 * e;
            previous = e;
        }
    }
};

// t = (carry + carried + 8) / 16 truncated, plus 16 * base, as one shift:
// adding 15 before a flooring shift truncates a negative sum. Only the carry
// is on the pixel-to-pixel chain; everything else is ready beforehand.
inline std::int64_t CarriedShare(std::int64_t carry, std::int32_t carried, std::int64_t base) {
    const std::int64_t bias = carried + 8;
    const std::int64_t scaled = 16 * base;
    return IfLess(carry, -bias, carry + (bias + 15 + scaled), carry + (bias + scaled)) >> 4;
}

// Diffuses `steps` pixels of `Lanes` rows side by side: each row keeps its
// own carries and noise walk, so the result is that of one call per row, but
// the rows' dependency chains overlap.
template <int Lanes>
void DiffuseLanes(const DiffusionTables& dt, const NoiseBounds& nb, RowWalk* walks, std::int32_t steps,
                  std::int32_t step) {
    RowWalk w[Lanes];
    for (int l = 0; l < Lanes; ++l) w[l] = walks[l];
    for (std::int32_t k = 0; k < steps; ++k) {
        // Unrolled, so that each lane's state stays in registers.
#pragma GCC unroll 4
        for (int l = 0; l < Lanes; ++l) {
            const std::uint32_t r = w[l].r = (w[l].r + 1) & 255;
            const std::int32_t carried = w[l].errors[w[l].slot];
            std::int64_t v = CarriedShare(w[l].carry, carried, w[l].row[w[l].p] + nb.noise[r]);
            const std::int64_t low = nb.low[r], high = nb.high[r];
            v = v < low ? low : v;
            v = v > high ? high : v;
            w[l].carry = dt.carry[v];  // 0 when the error is 0
            w[l].row[w[l].p] = static_cast<std::uint8_t>(dt.level[v]);
            w[l].spread(dt.error[v]);
            w[l].p += step;
            w[l].slot += step;
        }
    }
    for (int l = 0; l < Lanes; ++l) walks[l] = w[l];
}

// The carry, error and level of a pixel looked up, with both clamps, from its
// input plus carried share (z) in a table for the pixel's noise value: the
// chain from one pixel to the next is then the shift above and one load.
// Usable when the noise takes few values; covers carried errors up to nine
// times the largest error (what the diffusion itself leaves in an error row)
// and leaves rows with larger ones to the general loop.
struct ClampedStep {
    std::int16_t carry;
    std::int16_t error;
    std::uint8_t level;
    std::uint8_t unused[3];  // eight bytes, a scaled index away
};
constexpr std::int32_t kClampedSteps = 4096;

struct ClampedCarry {
    ClampedStep table[kClampedSteps];
    const ClampedStep* base[256];  // per noise index: its noise value's table, indexed by z
    std::int32_t carriedLow = 0, carriedHigh = 0;
    bool usable = false;

    ClampedCarry(const DiffusionTables& dt, const std::array<std::int32_t, 256>& noise) {
        const auto [eLow, eHigh] = std::minmax_element(dt.error, dt.error + 256);
        const std::int32_t largest = std::max(-*eLow, *eHigh);
        carriedLow = -9 * largest;
        carriedHigh = 9 * largest;
        const std::int32_t carryLow = 7 * std::min(*eLow, 0), carryHigh = 7 * std::max(*eHigh, 0);
        const std::int32_t zLow = (carryLow + carriedLow + 8) / 16;          // input 0
        const std::int32_t zHigh = 255 + (carryHigh + carriedHigh + 8) / 16;  // input 255
        const std::int32_t span = zHigh - zLow + 1;
        const auto [nLow, nHigh] = std::minmax_element(noise.begin(), noise.end());
        if (static_cast<std::int64_t>(*nHigh - *nLow + 1) * span > kClampedSteps) return;
        usable = true;
        for (std::int32_t n = *nLow; n <= *nHigh; ++n) {
            ClampedStep* t = table + (n - *nLow) * span - zLow;
            for (std::int32_t z = zLow; z <= zHigh; ++z) {
                const std::int32_t v = ClampByte(ClampByte(z) + n);
                t[z] = ClampedStep{static_cast<std::int16_t>(dt.carry[v]), static_cast<std::int16_t>(dt.error[v]),
                                   static_cast<std::uint8_t>(dt.level[v]), {}};
            }
        }
        for (int k = 0; k < 256; ++k) base[k] = table + (noise[k] - *nLow) * span - zLow;
    }
};

// Diffuses up to `steps` pixels of one row through the clamped tables;
// stops before a pixel whose carried error they do not cover. Returns the
// pixels done.
std::int32_t DiffuseClamped(const ClampedCarry& cc, RowWalk& walk, std::int32_t steps,
                            std::int32_t step) {
    RowWalk w = walk;
    std::int32_t k = 0;
    for (; k < steps; ++k) {
        const std::int32_t carried = w.errors[w.slot];
        if (carried < cc.carriedLow || carried > cc.carriedHigh) break;
        w.r = (w.r + 1) & 255;
        const ClampedStep& next = cc.base[w.r][CarriedShare(w.carry, carried, w.row[w.p])];
        w.carry = next.carry;
        w.row[w.p] = next.level;
        w.spread(next.error);
        w.p += step;
        w.slot += step;
    }
    walk = w;
    return k;
}

}  // namespace

void ErrorDiffuseRows(HalftoneState& s, int count, std::uint8_t* const* rows, std::int32_t* const* errors,
                      std::int32_t width, std::int32_t direction) {
    RowWalk walks[kInkChannels];
    int lanes = 0;
    for (int i = 0; i < count && i < kInkChannels; ++i) {
        if (rows[i] == nullptr || errors[i] == nullptr) continue;  // untouched, no draw
        walks[lanes++] = RowWalk(rows[i], errors[i], width, direction, RandomDraw(s, 256));
    }
    if (lanes == 0) return;
    const DiffusionTables dt(*s.Current);
    const NoiseBounds nb(s.NoiseTable);
    const std::int32_t step = direction > 0 ? 1 : -1;
    // Two or four lanes at a time keep the loop's state in registers; a row
    // on its own takes the shorter chain of the clamped tables where it can.
    int done = 0;
    for (; lanes - done >= 4; done += 4) DiffuseLanes<4>(dt, nb, walks + done, width, step);
    for (; lanes - done >= 2; done += 2) DiffuseLanes<2>(dt, nb, walks + done, width, step);
    if (done < lanes) {
        std::int32_t pixels = 0;
        if (width > 0) {
            const ClampedCarry cc(dt, s.NoiseTable);
            if (cc.usable) pixels = DiffuseClamped(cc, walks[done], width, step);
        }
        DiffuseLanes<1>(dt, nb, walks + done, width - pixels, step);
    }
    for (int l = 0; l < lanes; ++l) walks[l].errors[walks[l].slot] = walks[l].pending;
}

void ErrorDiffuseRow(HalftoneState& s, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
                     std::int32_t /*sinStep*/, std::int32_t /*cosStep*/, std::int32_t direction) {
    ErrorDiffuseRows(s, 1, &row, &errors, width, direction);
}

}  // namespace nj4
