// Serpentine error diffusion with the Floyd-Steinberg weights 7, 3, 5, 1.
#include <algorithm>
#include <climits>
#include <memory>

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
    // zero error. `carried` is what the slot held; without a branch, since a
    // zero error is a coin toss where noise meets paper white.
    void spread(std::int32_t e, std::int32_t carried) {
        const bool moved = e != 0;
        errors[slot] = moved ? pending + 3 * e : carried;
        pending = moved ? previous + 5 * e : pending;
        previous = moved ? e : previous;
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
            w[l].spread(dt.error[v], carried);
            w[l].p += step;
            w[l].slot += step;
        }
    }
    for (int l = 0; l < Lanes; ++l) walks[l] = w[l];
}

// The carry, error and level of a pixel looked up, with both clamps, from its
// input plus carried share (z) in a table for the pixel's noise value: the
// chain from one pixel to the next is then the shift above and one load.
// Usable when the noise takes few values, the levels fit a byte and the
// errors a signed byte; covers carried errors up to nine times the largest
// error (what the diffusion itself leaves in an error row) and leaves pixels
// with larger ones to the general step. Four bytes an entry, so the table
// stays in L1.
struct ClampedStep {
    std::int16_t carry;
    std::uint8_t level;
    std::int8_t error;
};
static_assert(sizeof(ClampedStep) == 4);
constexpr std::int32_t kClampedSteps = 8192;  // 32 KB: noise amplitudes up to 7 (default 5) at one level
constexpr int kNoiseSteps = 256;              // the noise index runs modulo this

struct ClampedCarry {
    ClampedStep table[kClampedSteps];
    // Per noise index: its noise value's table, indexed by z; twice over, so
    // that the indices of a run of up to 256 pixels need no wrap.
    const ClampedStep* base[2 * kNoiseSteps];
    std::int32_t carriedLow = 0, carriedHigh = 0;
    bool usable = false;

    ClampedCarry(const DiffusionTables& dt, const std::array<std::int32_t, 256>& noise) {
        const auto [eLow, eHigh] = std::minmax_element(dt.error, dt.error + 256);
        const auto [lLow, lHigh] = std::minmax_element(dt.level, dt.level + 256);
        if (*lLow < 0 || *lHigh > UINT8_MAX || *eLow < INT8_MIN || *eHigh > INT8_MAX) return;
        const std::int32_t largest = std::max(-*eLow, *eHigh);
        carriedLow = -9 * largest;
        carriedHigh = 9 * largest;
        const std::int32_t carryLow = 7 * std::min(*eLow, 0), carryHigh = 7 * std::max(*eHigh, 0);
        const std::int32_t zLow = (carryLow + carriedLow + 8) / 16;           // input 0
        const std::int32_t zHigh = 255 + (carryHigh + carriedHigh + 8) / 16;  // input 255
        const std::int32_t span = zHigh - zLow + 1;
        const auto [nLow, nHigh] = std::minmax_element(noise.begin(), noise.end());
        if (static_cast<std::int64_t>(*nHigh - *nLow + 1) * span > kClampedSteps) return;
        usable = true;
        for (std::int32_t n = *nLow; n <= *nHigh; ++n) {
            ClampedStep* t = table + (n - *nLow) * span - zLow;
            for (std::int32_t z = zLow; z <= zHigh; ++z) {
                const std::int32_t v = ClampByte(ClampByte(z) + n);
                t[z] = ClampedStep{static_cast<std::int16_t>(dt.carry[v]), static_cast<std::uint8_t>(dt.level[v]),
                                   static_cast<std::int8_t>(dt.error[v])};
            }
        }
        for (int k = 0; k < 2 * kNoiseSteps; ++k) base[k] = table + (noise[k % kNoiseSteps] - *nLow) * span - zLow;
    }
    bool covers(std::int32_t carried) const { return carried >= carriedLow && carried <= carriedHigh; }
};

// Without noise, an input the levels reproduce exactly (0, 255, and the
// levels between) with no carry from the pixel before and a carried error
// that moves it by less than one step keeps its value: the pixel gets that
// value's level, its error is 0, and the carry, the pending sums and the
// error slot stay as they are. A run of such pixels is a lookup and a test
// per pixel, far off the diffusion's chain. Bounds per input on the carried
// error: t = (carried + 8) / 16 must be 0, or push 0 or 255 only further out.
struct QuietInputs {
    bool quiet[256] = {};
    std::int32_t carriedLow[256] = {}, carriedHigh[256] = {};
    bool any = false;

    QuietInputs(const DiffusionTables& dt, const std::array<std::int32_t, 256>& noise) {
        for (const std::int32_t n : noise)
            if (n != 0) return;
        constexpr std::int32_t kLowestStill = -23, kHighestStill = 7;  // (carried + 8) / 16 == 0
        for (int g = 0; g < 256; ++g) {
            if (dt.error[g] != 0) continue;
            quiet[g] = any = true;
            carriedLow[g] = g == 0 ? INT32_MIN : kLowestStill;      // 0 clamps what pulls it down
            carriedHigh[g] = g == 255 ? INT32_MAX : kHighestStill;  // 255 what pushes it up
        }
    }

    // Pixels from the walk's place on that keep their value; leaves the walk
    // after them.
    std::int32_t run(const DiffusionTables& dt, RowWalk& w, std::int32_t steps, std::int32_t step) const {
        std::int32_t k = 0;
        while (k < steps) {
            const std::uint8_t g = w.row[w.p];
            const std::int32_t carried = w.errors[w.slot];
            if (!quiet[g] || carried < carriedLow[g] || carried > carriedHigh[g]) break;
            w.row[w.p] = static_cast<std::uint8_t>(dt.level[g]);
            w.p += step;
            w.slot += step;
            ++k;
        }
        w.r = (w.r + static_cast<std::uint32_t>(k)) & 255;
        return k;
    }
};

// Diffuses up to `steps` pixels of one row through the clamped tables;
// stops before a pixel whose carried error they do not cover. Returns the
// pixels done. With quiet inputs, runs of them go at once.
template <bool Quiet>
std::int32_t DiffuseClamped(const ClampedCarry& cc, const QuietInputs& qi, const DiffusionTables& dt, RowWalk& walk,
                            std::int32_t steps, std::int32_t step) {
    RowWalk w = walk;
    std::int32_t k = 0;
    while (k < steps) {
        if constexpr (Quiet) {
            if (w.carry == 0 && qi.quiet[w.row[w.p]]) {
                const std::int32_t n = qi.run(dt, w, steps - k, step);
                k += n;
                if (n > 0) continue;
            }
        }
        const std::int32_t carried = w.errors[w.slot];
        if (!cc.covers(carried)) break;
        w.r = (w.r + 1) & 255;
        const ClampedStep& next = cc.base[w.r][CarriedShare(w.carry, carried, w.row[w.p])];
        w.carry = next.carry;
        w.row[w.p] = next.level;
        w.spread(next.error, carried);
        w.p += step;
        w.slot += step;
        ++k;
    }
    walk = w;
    return k;
}

// The general step of one pixel without the spread: its level, error and
// carry from the carry before, the carried error, the input and the noise
// index.
struct Quantised {
    std::int64_t carry;
    std::int32_t level, error;
};
[[gnu::noinline]] Quantised GeneralQuantise(const DiffusionTables& dt, const NoiseBounds& nb, std::int64_t carry,
                                            std::int32_t carried, std::uint8_t input, std::uint32_t r) {
    std::int64_t v = CarriedShare(carry, carried, input + nb.noise[r]);
    v = std::clamp<std::int64_t>(v, nb.low[r], nb.high[r]);
    return {dt.carry[v], dt.level[v], dt.error[v]};
}

// The pixels of one run of the lanes below: at most one noise cycle, so that
// a lane's noise tables are base[first index + j].
constexpr std::int32_t kLaneRun = kNoiseSteps;

// `steps` pixels of `Lanes` rows side by side, all at the same scan
// position, in runs of kLaneRun pixels and two passes a run. The first pass
// takes each pixel's level, error and carry; it holds only the carries, so
// that the rows' short chains (shift, table load) stay in registers and
// overlap. A pixel whose carried error the clamped tables do not cover takes
// the general step there. The second pass spreads the errors row by row;
// it reads each slot before it writes it, and the first pass read only
// slots the second has not yet written. The result is that of one
// DiffuseClamped and general loop per row.
template <int Lanes>
void DiffuseClampedLanes(const ClampedCarry& cc, const DiffusionTables& dt, const NoiseBounds& nb, RowWalk* walks,
                         std::int32_t steps, std::int32_t step) {
    std::int8_t errors[Lanes][kLaneRun];
    for (std::int32_t done = 0; done < steps;) {
        const std::int32_t run = std::min(kLaneRun, steps - done);
        std::uint8_t* rows[Lanes];
        const std::int32_t* carriedRows[Lanes];
        const ClampedStep* const* bases[Lanes];
        std::int64_t carry[Lanes];
        for (int l = 0; l < Lanes; ++l) {
            rows[l] = walks[l].row + walks[l].p;
            carriedRows[l] = walks[l].errors + walks[l].slot;
            bases[l] = cc.base + ((walks[l].r + 1) & 255);
            carry[l] = walks[l].carry;
        }
        for (std::int32_t j = 0, x = 0; j < run; ++j, x += step) {
#pragma GCC unroll 4
            for (int l = 0; l < Lanes; ++l) {
                const std::int32_t carried = carriedRows[l][x];
                if (!cc.covers(carried)) [[unlikely]] {
                    const Quantised q = GeneralQuantise(dt, nb, carry[l], carried, rows[l][x],
                                                        (walks[l].r + 1 + static_cast<std::uint32_t>(j)) & 255);
                    carry[l] = q.carry;
                    rows[l][x] = static_cast<std::uint8_t>(q.level);
                    errors[l][j] = static_cast<std::int8_t>(q.error);
                    continue;
                }
                const ClampedStep& next = bases[l][j][CarriedShare(carry[l], carried, rows[l][x])];
                carry[l] = next.carry;
                rows[l][x] = next.level;
                errors[l][j] = next.error;
            }
        }
        for (int l = 0; l < Lanes; ++l) {
            RowWalk& w = walks[l];
            w.carry = carry[l];
            for (std::int32_t j = 0; j < run; ++j, w.slot += step) w.spread(errors[l][j], w.errors[w.slot]);
            w.p += run * step;
            w.r = (w.r + static_cast<std::uint32_t>(run)) & 255;
        }
        done += run;
    }
}

}  // namespace

// Everything diffusion reads besides the rows, built once for a table pair
// and a noise table.
struct DiffusionKit {
    DiffusionTables dt;
    NoiseBounds nb;
    ClampedCarry cc;
    QuietInputs qi;
    DiffusionKit(const LevelTablePair& pair, const std::array<std::int32_t, 256>& noise)
        : dt(pair), nb(noise), cc(dt, noise), qi(dt, noise) {}
};

std::shared_ptr<const DiffusionKit> MakeDiffusionKit(const LevelTablePair& pair,
                                                     const std::array<std::int32_t, 256>& noise) {
    return std::make_shared<const DiffusionKit>(pair, noise);
}

namespace {

// One row from its walk on: the clamped tables where they apply, the
// general loop for what they leave.
void DiffuseWalk(const DiffusionKit& kit, RowWalk& walk, std::int32_t width, std::int32_t step) {
    std::int32_t pixels = 0;
    if (width > 0 && kit.cc.usable)
        pixels = kit.qi.any ? DiffuseClamped<true>(kit.cc, kit.qi, kit.dt, walk, width, step)
                            : DiffuseClamped<false>(kit.cc, kit.qi, kit.dt, walk, width, step);
    DiffuseLanes<1>(kit.dt, kit.nb, &walk, width - pixels, step);
}

}  // namespace

void DiffuseDrawnRow(const DiffusionKit& kit, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
                     std::int32_t direction, std::uint32_t draw) {
    if (row == nullptr || errors == nullptr) return;
    RowWalk walk(row, errors, width, direction, draw);
    DiffuseWalk(kit, walk, width, direction > 0 ? 1 : -1);
    walk.errors[walk.slot] = walk.pending;
}

namespace {

// The scan position k of a row as pixel and error slot.
inline std::int32_t PixelAt(std::int32_t k, std::int32_t width, std::int32_t direction) {
    return direction > 0 ? k : width - 1 - k;
}
inline std::int32_t SlotAt(std::int32_t k, std::int32_t width, std::int32_t direction) {
    return direction > 0 ? k : width + 1 - k;
}

bool SameState(const RowWalk& w, const DiffusionSegments::State& s) {
    return w.carry == s.carry && w.pending == s.pending && w.previous == s.previous;
}

DiffusionSegments::State StateOf(const RowWalk& w) { return {w.carry, w.pending, w.previous}; }

}  // namespace

void DiffusionSegments::Begin(std::uint8_t* row, std::int32_t* errors, std::int32_t width, std::int32_t direction,
                              std::uint32_t draw, int count) {
    row_ = row;
    errors_ = errors;
    width_ = width;
    direction_ = direction;
    draw_ = draw;
    count_ = std::max(1, std::min(count, kMaxSegments));
    if (inputs_.size() < static_cast<std::size_t>(width)) {
        inputs_.resize(static_cast<std::size_t>(width));
        slots_.resize(static_cast<std::size_t>(width));
    }
}

std::int32_t DiffusionSegments::Start(int k) const {
    if (k == 0) return 0;
    // Segment 0 starts from the true state and needs no guess, no saved
    // pixels and no patch: it takes that much more of the row, so that the
    // segments end at about the same time.
    const std::int64_t lead = std::min<std::int64_t>(kFirstSegmentLead, width_ / (2 * count_));
    return static_cast<std::int32_t>(lead + (width_ - lead) * k / count_);
}

std::pair<std::int32_t, std::int32_t> DiffusionSegments::Pixels(int k) const {
    const std::int32_t begin = Start(k), end = Start(k + 1);
    return direction_ > 0 ? std::pair{begin, end} : std::pair{width_ - end, width_ - begin};
}

void DiffusionSegments::Run(const DiffusionKit& kit, int k) {
    const std::int32_t begin = Start(k), end = Start(k + 1), step = direction_ > 0 ? 1 : -1;
    Segment& seg = segments_[static_cast<std::size_t>(k)];
    RowWalk w(row_, errors_, width_, direction_, draw_);
    w.p = PixelAt(begin, width_, direction_);
    w.slot = SlotAt(begin, width_, direction_);
    w.r = (draw_ + static_cast<std::uint32_t>(begin)) & 255;
    seg.recorded = 0;
    if (k > 0) {
        // What the guess overwrites, for redoing the segment's first pixels:
        // by scan position, so a right-to-left row is copied reversed.
        const auto [first, last] = Pixels(k);
        std::uint8_t* inputs = inputs_.data() + begin;
        std::int32_t* slots = slots_.data() + begin;
        const std::int32_t firstSlot = std::min(SlotAt(begin, width_, direction_), SlotAt(end - 1, width_, direction_));
        if (direction_ > 0) {
            std::copy(row_ + first, row_ + last, inputs);
            std::copy(errors_ + firstSlot, errors_ + firstSlot + (end - begin), slots);
        } else {
            std::reverse_copy(row_ + first, row_ + last, inputs);
            std::reverse_copy(errors_ + firstSlot, errors_ + firstSlot + (end - begin), slots);
        }
        // The guess: no carry and no pending error; the states along the
        // first pixels are kept to find where the true run meets it.
        for (; seg.recorded < kRecordedStates && begin + seg.recorded < end; ++seg.recorded) {
            seg.states[static_cast<std::size_t>(seg.recorded)] = StateOf(w);
            DiffuseLanes<1>(kit.dt, kit.nb, &w, 1, step);
        }
    }
    DiffuseWalk(kit, w, end - begin - seg.recorded, step);
    seg.end = StateOf(w);
}

void DiffusionSegments::Patch(const DiffusionKit& kit) {
    const std::int32_t step = direction_ > 0 ? 1 : -1;
    State truth = segments_[0].end;
    for (int k = 1; k < count_; ++k) {
        const std::int32_t begin = Start(k), end = Start(k + 1);
        const Segment& seg = segments_[static_cast<std::size_t>(k)];
        RowWalk w(row_, errors_, width_, direction_, draw_);
        w.p = PixelAt(begin, width_, direction_);
        w.slot = SlotAt(begin, width_, direction_);
        w.r = (draw_ + static_cast<std::uint32_t>(begin)) & 255;
        w.carry = truth.carry;
        w.pending = truth.pending;
        w.previous = truth.previous;
        std::int32_t j = begin;
        for (; j < end; ++j) {
            // Where the true state meets the guessed one, the guess's bytes
            // and slots from there on are the true ones.
            const std::int32_t n = j - begin;
            if (n < seg.recorded && SameState(w, seg.states[static_cast<std::size_t>(n)])) break;
            row_[w.p] = inputs_[static_cast<std::size_t>(j)];
            errors_[w.slot] = slots_[static_cast<std::size_t>(j)];
            DiffuseLanes<1>(kit.dt, kit.nb, &w, 1, step);
        }
        truth = j < end ? seg.end : StateOf(w);
    }
    errors_[SlotAt(width_, width_, direction_)] = truth.pending;
}

namespace {

// The kit for the current pair and noise table: the state's cached one when
// it was built from the same tables, else a new one in the slot used least
// recently.
const DiffusionKit& CachedKit(HalftoneState& s) {
    for (const CachedDiffusionKit& c : s.DiffusionKits)
        if (c.Kit && c.Pair.Values == s.Current->Values && c.Pair.Levels == s.Current->Levels &&
            c.Noise == s.NoiseTable)
            return *c.Kit;
    CachedDiffusionKit& c = s.DiffusionKits[static_cast<std::size_t>(s.NextDiffusionKitSlot)];
    s.NextDiffusionKitSlot = (s.NextDiffusionKitSlot + 1) % kDiffusionKitSlots;
    c.Pair = *s.Current;
    c.Noise = s.NoiseTable;
    c.Kit = MakeDiffusionKit(c.Pair, c.Noise);
    return *c.Kit;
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
    const DiffusionKit& kit = CachedKit(s);
    const std::int32_t step = direction > 0 ? 1 : -1;
    // Up to four rows side by side, through the clamped tables where they
    // apply, so that the rows' dependency chains overlap. Inputs that keep
    // their value without noise go in runs, which each row takes at its own
    // pace, so such rows go one after the other.
    int done = 0;
    if (kit.cc.usable && !kit.qi.any) {
        for (; lanes - done >= 4; done += 4) DiffuseClampedLanes<4>(kit.cc, kit.dt, kit.nb, walks + done, width, step);
        if (lanes - done == 3) DiffuseClampedLanes<3>(kit.cc, kit.dt, kit.nb, walks + done, width, step), done += 3;
        if (lanes - done == 2) DiffuseClampedLanes<2>(kit.cc, kit.dt, kit.nb, walks + done, width, step), done += 2;
    } else if (!kit.cc.usable) {
        for (; lanes - done >= 4; done += 4) DiffuseLanes<4>(kit.dt, kit.nb, walks + done, width, step);
        for (; lanes - done >= 2; done += 2) DiffuseLanes<2>(kit.dt, kit.nb, walks + done, width, step);
    }
    for (; done < lanes; ++done) DiffuseWalk(kit, walks[done], width, step);
    for (int l = 0; l < lanes; ++l) walks[l].errors[walks[l].slot] = walks[l].pending;
}

void ErrorDiffuseRow(HalftoneState& s, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
                     std::int32_t /*sinStep*/, std::int32_t /*cosStep*/, std::int32_t direction) {
    ErrorDiffuseRows(s, 1, &row, &errors, width, direction);
}

}  // namespace nj4
