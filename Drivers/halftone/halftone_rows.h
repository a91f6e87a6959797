// The two row halftoning routines (same parameter list so that either can be
// the engine's HalftoneRoutine) and the dark/light ink splits. All work in
// place on one channel row.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Drivers/halftone/halftone_state.h"

namespace nj4 {

using HalftoneRoutine = void (*)(HalftoneState& s, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
                                 std::int32_t sinStep, std::int32_t cosStep, std::int32_t direction);

// Serpentine Floyd-Steinberg diffusion with the current table pair; errors has
// width + 8 slots and keeps its contents from row to row. No error row or no
// row: returns with the row untouched (and draws nothing).
void ErrorDiffuseRow(HalftoneState& s, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
                     std::int32_t sinStep, std::int32_t cosStep, std::int32_t direction);

// The same for several rows of one width in one pass, drawing for each row
// in the order given: the result equals one ErrorDiffuseRow per row in that
// order. Rows without an error row are skipped (no draw).
void ErrorDiffuseRows(HalftoneState& s, int count, std::uint8_t* const* rows, std::int32_t* const* errors,
                      std::int32_t width, std::int32_t direction);

// What error diffusion reads besides the rows: built once from a table pair
// and a noise table, read-only afterwards, so that rows whose draws were
// taken beforehand can be diffused on any thread.
struct DiffusionKit;
std::shared_ptr<const DiffusionKit> MakeDiffusionKit(const LevelTablePair& pair,
                                                     const std::array<std::int32_t, 256>& noise);
// One row with its draw already taken: the same bytes and error row as
// ErrorDiffuseRow with that draw. No row or no error row: nothing happens.
void DiffuseDrawnRow(const DiffusionKit& kit, std::uint8_t* row, std::int32_t* errors, std::int32_t width,
                     std::int32_t direction, std::uint32_t draw);

// One channel row diffused in segments on several threads, with the bytes
// and error row DiffuseDrawnRow gives. Segment 0 starts where the row starts;
// each later one starts from a guess (no carry, no pending error), keeping
// what it overwrites; Patch then takes the segments in scan order and redoes
// each one's first pixels from the state the segment before truly ended in,
// until that state meets the guessed one (a few pixels, as a rule; the whole
// segment at worst). Begin on one thread, Run(k) for every k at once, then
// Patch; the row and error row belong to this object until Patch returns.
class DiffusionSegments {
public:
    static constexpr int kMaxSegments = 16;
    struct State {
        std::int64_t carry;
        std::int32_t pending, previous;
    };

    void Begin(std::uint8_t* row, std::int32_t* errors, std::int32_t width, std::int32_t direction, std::uint32_t draw,
               int count);
    int Count() const { return count_; }
    // The pixels segment k covers, first and one past the last: Run(k)
    // reads and writes the row only there.
    std::pair<std::int32_t, std::int32_t> Pixels(int k) const;
    void Run(const DiffusionKit& kit, int k);
    void Patch(const DiffusionKit& kit);

private:
    static constexpr int kRecordedStates = 128;
    // Pixels segment 0 takes on beyond an equal share: about what a later
    // segment's guess, saved pixels and patch cost.
    static constexpr std::int32_t kFirstSegmentLead = 1536;
    struct Segment {
        std::array<State, kRecordedStates> states;  // before each of the first pixels of the guess
        std::int32_t recorded = 0;
        State end{};
    };
    std::int32_t Start(int k) const;  // scan position where segment k starts

    std::uint8_t* row_ = nullptr;
    std::int32_t* errors_ = nullptr;
    std::int32_t width_ = 0, direction_ = 1;
    std::uint32_t draw_ = 0;
    int count_ = 1;
    std::array<Segment, kMaxSegments> segments_{};
    std::vector<std::uint8_t> inputs_;  // by scan position
    std::vector<std::int32_t> slots_;
};

// Rotated threshold screen with noise over the current matrix and phase.
void ScreenRow(HalftoneState& s, std::uint8_t* row, std::int32_t* errors, std::int32_t width, std::int32_t sinStep,
               std::int32_t cosStep, std::int32_t direction);

// What the screen reads besides the row for one table pair, noise table and
// matrix (data at u * 256 + v); read-only once built, for rows screened with
// their draws taken beforehand on any thread.
struct ScreenKit;
std::shared_ptr<const ScreenKit> MakeScreenKit(const LevelTablePair& pair, const std::array<std::int32_t, 256>& noise,
                                               const std::uint8_t* matrix, std::int32_t width, std::int32_t height);
// One row as ScreenRow screens it with the screen phase (phaseX, phaseY) it
// finds and the draw it takes.
void ScreenDrawnRow(const ScreenKit& kit, std::uint8_t* row, std::int32_t width, std::int32_t sinStep,
                    std::int32_t cosStep, std::uint32_t phaseX, std::uint32_t phaseY, std::uint32_t draw);

// x mod d for x and d below 2^16, as the screen computes it (no divide).
std::uint32_t ScreenModulo(std::uint32_t x, std::uint32_t d);

// Split-table levels into dark and light (pixels 0..lastIndex).
void SplitTwoInks(std::uint8_t* dark, std::uint8_t* light, std::int32_t lastIndex, std::int32_t dotMode);
// Split-table levels into dark, middle and light.
void SplitThreeInks(std::uint8_t* dark, std::uint8_t* middle, std::uint8_t* light, std::int32_t lastIndex,
                    std::int32_t dotMode);

}  // namespace nj4
