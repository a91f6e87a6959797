// Serpentine error diffusion with the Floyd-Steinberg weights 7, 3, 5, 1.
#include <algorithm>

#include "Drivers/halftone/HalftoneRows.h"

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

// Diffuses `Lanes` rows of one width side by side: each row keeps its own
// carries and noise walk, so the result is that of one call per row, but the
// rows' dependency chains overlap.
template <int Lanes>
void DiffuseLanes(const DiffusionTables& dt, const NoiseBounds& nb, std::uint8_t* const* rows,
                  std::int32_t* const* errors, std::int32_t width, std::int32_t direction, const std::uint32_t* draws) {
    std::uint32_t r[Lanes];
    // The carry is kept 64 bits wide so that the value it leads to indexes
    // the tables without a sign extension on the pixel-to-pixel chain.
    std::int64_t carry[Lanes] = {};
    std::int32_t pending[Lanes] = {}, previous[Lanes] = {};
    for (int l = 0; l < Lanes; ++l) r[l] = draws[l];

    // Slot j of the error row carries the error for pixel j - 1 of the next
    // row; slots 0 and width + 1 are margins.
    const std::int32_t step = direction > 0 ? 1 : -1;
    std::int32_t p = direction > 0 ? 0 : width - 1;
    std::int32_t slot = direction > 0 ? 0 : width + 1;
    for (std::int32_t k = 0; k < width; ++k, p += step, slot += step) {
        // Unrolled, so that each lane's state stays in registers.
#pragma GCC unroll 4
        for (int l = 0; l < Lanes; ++l) {
            std::int32_t* err = errors[l];
            r[l] = (r[l] + 1) & 255;
            const std::int32_t carried = err[slot];
            // t = (carry + carried + 8) / 16 truncated, plus the noisy input,
            // as one shift: adding 15 before a flooring shift truncates a
            // negative sum, and 16 * noisy rides along exactly. Only the
            // carry is on the chain; everything else is ready beforehand.
            const std::int64_t bias = carried + 8;
            const std::int64_t scaled = 16 * static_cast<std::int64_t>(rows[l][p] + nb.noise[r[l]]);
            const std::int64_t up = carry[l] + (bias + scaled);
            const std::int64_t down = carry[l] + (bias + 15 + scaled);
            std::int64_t v = IfLess(carry[l], -bias, down, up) >> 4;
            const std::int64_t low = nb.low[r[l]], high = nb.high[r[l]];
            v = v < low ? low : v;
            v = v > high ? high : v;
            carry[l] = dt.carry[v];  // 0 when the error is 0
            rows[l][p] = static_cast<std::uint8_t>(dt.level[v]);
            // With a zero error the slot, pending and previous stay as they are.
            const std::int32_t e = dt.error[v];
            if (e != 0) {
                err[slot] = pending[l] + 3 * e;
                pending[l] = previous[l] + 5 * e;
                previous[l] = e;
            }
        }
    }
    for (int l = 0; l < Lanes; ++l) errors[l][slot] = pending[l];
}

}  // namespace

void ErrorDiffuseRows(HalftoneState& s, int count, std::uint8_t* const* rows, std::int32_t* const* errors,
                      std::int32_t width, std::int32_t direction) {
    std::uint8_t* liveRows[kInkChannels];
    std::int32_t* liveErrors[kInkChannels];
    std::uint32_t draws[kInkChannels];
    int lanes = 0;
    for (int i = 0; i < count && i < kInkChannels; ++i) {
        if (rows[i] == nullptr || errors[i] == nullptr) continue;  // untouched, no draw
        liveRows[lanes] = rows[i];
        liveErrors[lanes] = errors[i];
        draws[lanes++] = RandomDraw(s, 256);
    }
    if (lanes == 0) return;
    const DiffusionTables dt(*s.Current);
    const NoiseBounds nb(s.NoiseTable);
    // Two or four lanes at a time keep the loop's state in registers.
    int done = 0;
    for (; lanes - done >= 4; done += 4)
        DiffuseLanes<4>(dt, nb, liveRows + done, liveErrors + done, width, direction, draws + done);
    for (; lanes - done >= 2; done += 2)
        DiffuseLanes<2>(dt, nb, liveRows + done, liveErrors + done, width, direction, draws + done);
    if (done < lanes) DiffuseLanes<1>(dt, nb, liveRows + done, liveErrors + done, width, direction, draws + done);
}

void ErrorDiffuseRow(HalftoneState& s, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
                     std::int32_t /*sinStep*/, std::int32_t /*cosStep*/, std::int32_t direction) {
    ErrorDiffuseRows(s, 1, &row, &errors, width, direction);
}

}  // namespace nj4
