// Error diffusion, the threshold screen and the ink splits.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "Drivers/halftone/halftone_rows.h"
#include "Drivers/halftone/level_tables.h"

namespace nj4 {
namespace {

// Checks the functions that turn rows of 8-bit values into dot levels in place (error diffusion
// and the threshold screen) and those that split a level between inks. On input 0 is full ink and
// 255 blank paper; on output 0 is no dot. Many tests run a function beside a plain reference or
// another entry point on equal input and compare pixels, error rows and Seed. A diffused or
// screened row takes one random draw as its place in the noise table, so two states agree only
// while they draw equally often and in the same order.
struct DiffusionFixture : ::testing::Test {
    HalftoneState s;
    void SetUp() override {
        SetNoise(s, 0);
        BuildLevelTables(s, false, 1, 2);
        UsePrimaryTables(s);
    }
};

// Worked by hand from the algorithm: width 3, value 100, one level, no noise.
TEST_F(DiffusionFixture, WorkedRowBothDirections) {
    struct Case {
        int direction;
        std::vector<int> errors;
    };
    // Going right, pixel 0 gets level 1 (value 0), e = 100: slot 0 takes 300 and 700 is carried.
    // (700 + 8) / 16 = 44 makes pixel 1 144, level 0 (value 255), e = -111: slot 1 takes 500 - 333
    // = 167. (-777 + 8) / 16 = -48 makes pixel 2 52, e = 52: slot 2 takes 100 - 555 + 156 = -299,
    // and the closing slot 3 takes -111 + 260 = 149. Going left, the same numbers fill slots 4
    // down to 1.
    for (const Case& c : {Case{+1, {300, 167, -299, 149, 0}}, Case{-1, {0, 149, -299, 167, 300}}}) {
        std::vector<std::uint8_t> row{100, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0};
        std::vector<std::int32_t> errors(11, 0);
        const std::uint32_t seed = s.Seed;
        ErrorDiffuseRow(s, row.data(), errors.data(), 3, 0, 0, c.direction);
        EXPECT_EQ(std::vector<int>(row.begin(), row.begin() + 3), (std::vector<int>{1, 0, 1})) << c.direction;
        EXPECT_EQ(std::vector<int>(errors.begin(), errors.begin() + 5), c.errors) << c.direction;
        // Replays the draw on a fresh state from the saved seed; a second draw inside the call
        // would leave the seeds apart.
        HalftoneState t;
        t.Seed = seed;
        RandomDraw(t, 256);
        EXPECT_EQ(s.Seed, t.Seed);  // one draw per call
    }
}

TEST_F(DiffusionFixture, FullInkRowLeavesErrorsAlone) {
    std::vector<std::uint8_t> row(40 + 8, 0);
    // Carried errors too small to move a value off 0 (|t| < 1).
    std::vector<std::int32_t> errors(40 + 8, 0);
    // The values run from -23 to 7, where (error + 8) / 16 truncates to 0: -15 / 16 at one end, 15
    // / 16 at the other. A pixel that stays 0 has no error of its own, so its slot is not
    // rewritten, and the closing slot 40 gets the 0 it already held.
    for (int i = 0; i < 40; ++i) errors[i] = i % 31 - 23;
    const auto before = errors;
    ErrorDiffuseRow(s, row.data(), errors.data(), 40, 0, 0, 1);
    for (int p = 0; p < 40; ++p) EXPECT_EQ(row[p], 1) << p;
    EXPECT_EQ(errors, before);
}

TEST_F(DiffusionFixture, BlankRowNeverDotsWithNoiseTwoAndMissingRowsAreIgnored) {
    SetNoise(s, 2);
    std::vector<std::uint8_t> row(300 + 8, 255);
    std::vector<std::int32_t> errors(300 + 8, 0);
    for (int pass = 0; pass < 4; ++pass) {
        // The pass before replaced the pixels with levels, so they are filled again. The errors
        // stay, so what the noise leaves behind can add up over the passes and must still make no
        // dot.
        std::fill(row.begin(), row.begin() + 300, 255);
        ErrorDiffuseRow(s, row.data(), errors.data(), 300, 0, 0, pass % 2 ? 1 : -1);
        for (int p = 0; p < 300; ++p) ASSERT_EQ(row[p], 0) << p;
    }
    std::vector<std::uint8_t> untouched{7, 8, 9};
    const std::uint32_t seed = s.Seed;
    // Without an error row the call leaves the pixels as they were and takes no draw, which the
    // seed check below confirms.
    ErrorDiffuseRow(s, untouched.data(), nullptr, 3, 0, 0, 1);
    EXPECT_EQ(untouched, (std::vector<std::uint8_t>{7, 8, 9}));
    EXPECT_EQ(s.Seed, seed);
}

TEST_F(DiffusionFixture, MeanCoverageFollowsTheInput) {
    constexpr int kWidth = 500, kRows = 60;
    std::vector<std::uint8_t> row(kWidth + 8);
    std::vector<std::int32_t> errors(kWidth + 8, 0);
    // The levels are 0 or 1, so their sum counts dots. A value of 32 should cover 1 - 32 / 255 =
    // 0.875 of the 30000 pixels; the tolerance of 0.02 allows 600 dots either way.
    for (int value : {32, 128, 192}) {
        long dots = 0;
        for (int r = 0; r < kRows; ++r) {
            std::fill(row.begin(), row.begin() + kWidth, value);
            ErrorDiffuseRow(s, row.data(), errors.data(), kWidth, 0, 0, r % 2 ? 1 : -1);
            for (int p = 0; p < kWidth; ++p) dots += row[p];
        }
        const double coverage = double(dots) / (kWidth * kRows);
        EXPECT_NEAR(coverage, 1.0 - value / 255.0, 0.02) << value;
    }
}

// The algorithm step by step, with the clamp table, as a plain transcription.
void ReferenceDiffuse(HalftoneState& s, std::uint8_t* row, std::int32_t* errors, int width, int direction) {
    // r is advanced before each read of the noise table, so a draw of 255 starts at entry 0. The
    // draw is taken even when width is 0.
    std::uint32_t r = RandomDraw(s, 256);
    const auto& T = *s.Current;
    // Pixel p uses slot p going right and slot p + 2 going left. With the closing write, the slots
    // run from 0 to width going right and from width + 1 down to 1 going left, so an error row
    // needs at least width + 2 entries.
    int p = direction > 0 ? 0 : width - 1, slot = direction > 0 ? 0 : width + 1;
    const int step = direction > 0 ? 1 : -1;
    int carry = 0, pending = 0, previous = 0;
    for (int k = 0; k < width; ++k, p += step, slot += step) {
        // Errors are kept in sixteenths. The division truncates toward zero, so sums from -23 to 7
        // give 0, 8 gives 1 and -24 gives -1; an arithmetic shift would turn -23 into -1.
        const int t = (carry + errors[slot] + 8) / 16;
        int v = s.clamp(row[p] + t);
        r = (r + 1) % 256;
        v = s.clamp(v + s.NoiseTable[r]);
        row[p] = static_cast<std::uint8_t>(T.Levels[v]);
        const int e = v - T.Values[v];
        // Seven parts of e go to the next pixel; 3, 5 and 1 go to three slots in a row, with
        // pending and previous holding the 5 and the 1 until their slot is written. When e is 0
        // only carry is cleared: the slot keeps its old error, and pending and previous wait for
        // the next pixel that has one. A faster version must reproduce this too.
        if (e != 0) {
            errors[slot] = pending + 3 * e;
            pending = previous + 5 * e;
            previous = e;
            carry = 7 * e;
        } else {
            carry = 0;
        }
    }
    // Writes out what still waits in pending; the single part of the last error, held in previous,
    // is dropped.
    errors[slot] = pending;
}

// Random rows of many widths (odd, tiny, empty, long) in both directions,
// with the error row carried over, at every noise amplitude and level count.
TEST(ErrorDiffuseRow, MatchesTheStepByStepAlgorithmOnRandomRows) {
    std::mt19937 rng(7);
    for (int noise : {0, 1, 2, 5, 7, 8, 40, 128, 256}) {
        for (int levels : {0, 1, 2, 3, 6, 9}) {
            HalftoneState fast, reference;
            for (HalftoneState* s : {&fast, &reference}) {
                SetNoise(*s, noise);
                BuildLevelTables(*s, false, levels, levels);
            }
            // Width 0 still takes a draw and writes one closing slot. The large carried errors
            // start at slot 50, so widths up to 7 get none and 1201 gets three, in slots 50, 447
            // and 844.
            for (int width : {0, 1, 2, 7, 300, 1201, 5003}) {
                std::vector<std::int32_t> ef(width + 8, 0), er(width + 8, 0);
                // Now and then a carried error larger than the diffusion leaves
                // (within what the clamp table covers).
                for (int k = 50; k < width; k += 397) ef[k] = er[k] = static_cast<int>(rng() % 4401) - 2200;
                for (int row = 0; row < 4; ++row) {
                    std::vector<std::uint8_t> a(width + 8, 0);
                    // Flat stretches (errors of 0 at the ends) between random ones.
                    for (int k = 0; k < width; ++k)
                        a[k] = (k / 64) % 3 == 0 ? static_cast<std::uint8_t>(((k / 64) % 2) * 255)
                                                 : static_cast<std::uint8_t>(rng());
                    auto b = a;
                    const int direction = row % 2 ? 1 : -1;
                    ErrorDiffuseRow(fast, a.data(), ef.data(), width, 0, 0, direction);
                    ReferenceDiffuse(reference, b.data(), er.data(), width, direction);
                    ASSERT_EQ(a, b) << noise << "/" << levels << "/" << width << "/" << row;
                    ASSERT_EQ(ef, er) << noise << "/" << levels << "/" << width << "/" << row;
                    ASSERT_EQ(fast.Seed, reference.Seed);
                }
            }
        }
    }
}

// Without noise, runs of values the levels reproduce exactly go at once
// where the carried error cannot move them: carried errors on both sides of
// each bound, after pixels with and without a carry.
TEST(ErrorDiffuseRow, QuietRunsMatchTheStepByStepAlgorithmAtTheirBounds) {
    // Without a carry from the pixel before, -23 to 7 round to 0, so -24 and 8 are the first
    // errors that move a pixel, by -1 and +1. A carry is added before the rounding, so the same
    // slot value can act differently after a pixel with an error.
    const int carriedCases[] = {-1000, -24, -23, -8, 0, 7, 8, 23, 1000};
    for (int levels : {0, 1, 3}) {
        HalftoneState fast, reference;
        for (HalftoneState* s : {&fast, &reference}) {
            SetNoise(*s, 0);
            BuildLevelTables(*s, false, levels, levels);
        }
        const int still[] = {0, 85, 170, 255};
        constexpr int kWidth = 997;
        std::mt19937 rng(static_cast<unsigned>(levels));
        std::vector<std::int32_t> ef(kWidth + 8, 0), er(kWidth + 8, 0);
        for (int row = 0; row < 12; ++row) {
            std::vector<std::uint8_t> a(kWidth + 8, 0);
            for (int k = 0; k < kWidth; ++k) {
                // Of every four stretches of 40 pixels the last is random. Adding row moves the
                // still values on by one place, so stretch 0 holds 0, 85, 170 and 255 in rows 0 to
                // 3.
                const int stretch = k / 40;
                a[k] = stretch % 4 == 3 ? static_cast<std::uint8_t>(rng())
                                        : static_cast<std::uint8_t>(still[(stretch + row) % 4]);
                // About a third of the slots are overwritten before each row, alike in both error
                // rows, so the bounds also fall inside quiet runs; the others keep what the last
                // row left.
                if (rng() % 3 == 0) ef[k] = er[k] = carriedCases[rng() % std::size(carriedCases)];
            }
            auto b = a;
            const int direction = row % 2 ? 1 : -1;
            ErrorDiffuseRow(fast, a.data(), ef.data(), kWidth, 0, 0, direction);
            ReferenceDiffuse(reference, b.data(), er.data(), kWidth, direction);
            ASSERT_EQ(a, b) << levels << "/" << row;
            ASSERT_EQ(ef, er) << levels << "/" << row;
        }
    }
}

// A row diffused with its draw taken beforehand, through a kit built once,
// equals the row diffused with the draw taken at its start.
TEST(DiffuseDrawnRow, EqualsErrorDiffuseRowWithTheSameDraw) {
    std::mt19937 rng(11);
    for (int noise : {0, 5, 128}) {
        for (int levels : {1, 3, 6}) {
            HalftoneState one, drawn;
            for (HalftoneState* s : {&one, &drawn}) {
                SetNoise(*s, noise);
                BuildLevelTables(*s, false, levels, levels);
            }
            const auto kit = MakeDiffusionKit(*drawn.Current, drawn.NoiseTable);
            // 5000 and 16075: long enough to go in two halves side by side.
            for (int width : {1, 2, 3, 17, 1000, 5000, 16075}) {
                std::vector<std::int32_t> ea(width + 8, 0);
                // Now and then a carried error beyond what the clamped tables take.
                for (int k = 50; k < width; k += 397) ea[k] = static_cast<int>(rng() % 4401) - 2200;
                auto eb = ea;
                for (int row = 0; row < 5; ++row) {
                    std::vector<std::uint8_t> a(width + 8, 0);
                    for (int k = 0; k < width; ++k) a[k] = k % 50 < 20 ? 255 : static_cast<std::uint8_t>(rng());
                    auto b = a;
                    const int direction = row % 2 ? 1 : -1;
                    ErrorDiffuseRow(one, a.data(), ea.data(), width, 0, 0, direction);
                    // One draw per row keeps this state in step with the one ErrorDiffuseRow draws
                    // from. Seed is not compared here, but a draw too many or too few would shift
                    // the noise of later rows wherever the amplitude is not 0.
                    DiffuseDrawnRow(*kit, b.data(), eb.data(), width, direction, RandomDraw(drawn, 256));
                    ASSERT_EQ(a, b) << noise << "/" << levels << "/" << width << "/" << row;
                    ASSERT_EQ(ea, eb) << noise << "/" << levels << "/" << width << "/" << row;
                }
            }
        }
    }
}

// A row diffused in segments (run in any order, as threads would) and
// patched equals the row diffused in one go, error row included, for every
// segment count: flat stretches, paper white, full ink, random pixels and
// carried errors beyond what the clamped tables take.
TEST(DiffusionSegments, PatchedSegmentsEqualTheWholeRow) {
    std::mt19937 rng(23);
    for (int noise : {0, 5, 40}) {
        for (int levels : {1, 3, 9}) {
            HalftoneState s;
            SetNoise(s, noise);
            BuildLevelTables(s, false, levels, levels);
            const auto kit = MakeDiffusionKit(*s.Current, s.NoiseTable);
            for (int width : {1, 2, 3, 17, 600, 5001}) {
                // More segments may be asked for than there are pixels, such as 16 for a width of
                // 1, so the loop that runs them goes by Count() and not by this number.
                for (int segments : {1, 2, 3, 7, 16}) {
                    std::vector<std::int32_t> ea(width + 8, 0);
                    for (int row = 0; row < 3; ++row) {
                        std::vector<std::uint8_t> a(width + 8, 0);
                        for (int k = 0; k < width; ++k) {
                            const int stretch = (k / 97) % 4;
                            a[k] = stretch == 0   ? 255
                                   : stretch == 1 ? static_cast<std::uint8_t>(rng())
                                   : stretch == 2 ? 0
                                                  : static_cast<std::uint8_t>(128 + row);
                        }
                        if (width > 50) ea[50] = 3000;  // beyond the clamped tables
                        auto b = a;
                        auto eb = ea;
                        const int direction = row % 2 ? 1 : -1;
                        const std::uint32_t draw = rng() & 255;
                        DiffuseDrawnRow(*kit, a.data(), ea.data(), width, direction, draw);
                        // Begin comes first, then each segment once, and Patch only after all of
                        // them. A segment may run before the one whose carry and pending error it
                        // depends on, so its first result can be provisional; Patch has to settle
                        // that until pixels and slots equal the row done in one go.
                        DiffusionSegments split;
                        split.Begin(b.data(), eb.data(), width, direction, draw, segments);
                        for (int k = split.Count() - 1; k >= 0; --k) split.Run(*kit, k);
                        split.Patch(*kit);
                        ASSERT_EQ(a, b) << noise << "/" << levels << "/" << width << "/" << segments << "/" << row;
                        ASSERT_EQ(ea, eb) << noise << "/" << levels << "/" << width << "/" << segments << "/" << row;
                        ea = eb;
                    }
                }
            }
        }
    }
}

// Several rows in one pass give what one call per row in the same order gives.
TEST(ErrorDiffuseRows, EqualsOneCallPerRow) {
    for (int levels : {1, 3}) {
        for (int count : {1, 3, 4, 7}) {
            HalftoneState one, many;
            for (HalftoneState* s : {&one, &many}) {
                SetNoise(*s, 16);
                BuildLevelTables(*s, false, levels, levels);
            }
            constexpr int kWidth = 257;
            std::vector<std::vector<std::uint8_t>> a(count), b(count);
            std::vector<std::vector<std::int32_t>> ea(count, std::vector<std::int32_t>(kWidth + 8)), eb = ea;
            for (int row = 0; row < 6; ++row) {
                const int direction = row % 2 ? 1 : -1;
                std::vector<std::uint8_t*> rows;
                std::vector<std::int32_t*> errors;
                for (int c = 0; c < count; ++c) {
                    a[c].assign(kWidth + 8, 0);
                    for (int k = 0; k < kWidth; ++k) a[c][k] = static_cast<std::uint8_t>(k * (c + 3) + row * 11);
                    b[c] = a[c];
                    // Row 1 has no error row, so it takes no draw. ErrorDiffuseRows must skip it
                    // in the same way: a draw spent on it would shift the noise of the rows after
                    // it and leave the seeds apart.
                    ErrorDiffuseRow(one, a[c].data(), c == 1 ? nullptr : ea[c].data(), kWidth, 0, 0, direction);
                    rows.push_back(b[c].data());
                    errors.push_back(c == 1 ? nullptr : eb[c].data());
                }
                ErrorDiffuseRows(many, count, rows.data(), errors.data(), kWidth, direction);
                ASSERT_EQ(a, b) << levels << "/" << count << "/" << row;
                ASSERT_EQ(ea, eb);
                ASSERT_EQ(one.Seed, many.Seed);
            }
        }
    }
}

// Rows diffused side by side in one call give the step-by-step result of
// each row in its turn, for every number of rows: random inputs with flat
// stretches, rows longer than one pass of the side-by-side loop, and
// carried errors now and then beyond what the diffusion leaves (so that a
// row leaves the clamped tables for a pixel and comes back).
TEST(ErrorDiffuseRows, SideBySideRowsMatchTheStepByStepAlgorithm) {
    std::mt19937 rng(11);
    constexpr int kWidth = 1203;
    for (int noise : {0, 2, 5, 7}) {
        for (int levels : {1, 3}) {
            for (int count = 1; count <= kInkChannels; ++count) {
                HalftoneState many, reference;
                for (HalftoneState* s : {&many, &reference}) {
                    SetNoise(*s, noise);
                    BuildLevelTables(*s, false, levels, levels);
                    s->Seed = static_cast<std::uint32_t>(count * 977 + noise);
                }
                std::vector<std::vector<std::int32_t>> em(count, std::vector<std::int32_t>(kWidth + 8, 0));
                for (auto& e : em)
                    for (int k = 0; k < kWidth; ++k)
                        if (rng() % 23 == 0) e[k] = static_cast<int>(rng() % 4401) - 2200;
                auto er = em;
                for (int row = 0; row < 4; ++row) {
                    const int direction = row % 2 ? 1 : -1;
                    std::vector<std::vector<std::uint8_t>> am(count), ar;
                    std::vector<std::uint8_t*> rows;
                    std::vector<std::int32_t*> errors;
                    for (int c = 0; c < count; ++c) {
                        am[c].assign(kWidth + 8, 0);
                        // The flat stretch sits 50 pixels earlier for each next c, at pixels 150
                        // to 199 for c = 1 and 100 to 149 for c = 2, so flat and random pixels
                        // meet side by side. Even c hold 0 there, odd c 255.
                        for (int k = 0; k < kWidth; ++k)
                            am[c][k] = (k / 50 + c) % 4 == 0 ? static_cast<std::uint8_t>(((k / 50) % 2) * 255)
                                                             : static_cast<std::uint8_t>(rng());
                        rows.push_back(am[c].data());
                        errors.push_back(em[c].data());
                    }
                    ar = am;
                    ErrorDiffuseRows(many, count, rows.data(), errors.data(), kWidth, direction);
                    // The reference finishes one row before it starts the next and so draws in the
                    // order of c. ErrorDiffuseRows must hand out its draws in that order although
                    // it works on the rows together.
                    for (int c = 0; c < count; ++c)
                        ReferenceDiffuse(reference, ar[c].data(), er[c].data(), kWidth, direction);
                    const auto where = ::testing::Message() << "noise " << noise << ", levels " << levels << ", rows "
                                                            << count << ", row " << row;
                    ASSERT_EQ(am, ar) << where;
                    ASSERT_EQ(em, er) << where;
                    ASSERT_EQ(many.Seed, reference.Seed) << where;
                }
            }
        }
    }
}

// Goes through all 256 * 65536 pairs. The bounds are those of the screen: x is the upper half of a
// 32-bit phase, and d is a matrix width or height, at most 256 because a matrix column has 256
// entries.
TEST(ScreenModulo, ExactForEverySixteenBitValue) {
    for (std::uint32_t d = 1; d <= 256; ++d)
        for (std::uint32_t x = 0; x < 65536; ++x) ASSERT_EQ(ScreenModulo(x, d), x % d) << x << " mod " << d;
}

// Reference screen straight from the definition (per-pixel modulo, branches).
std::vector<std::uint8_t> ReferenceScreen(const HalftoneState& s, std::uint32_t r, std::vector<std::uint8_t> row,
                                          std::int32_t sinStep, std::int32_t cosStep) {
    // Phases have 16 fraction bits and wrap at 2^32; unsigned arithmetic keeps the wrap and
    // negative steps well defined. Both step before they are read: of n pixels, pixel 0 sees
    // PhaseX + cosStep and PhaseY + (n - 1) * sinStep, and the last one sees PhaseY itself.
    std::uint32_t x = s.PhaseX, y = s.PhaseY + static_cast<std::uint32_t>(row.size()) * std::uint32_t(sinStep);
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int g = row[i];
        const int level = s.Current->Levels[g];
        x += std::uint32_t(cosStep);
        y -= std::uint32_t(sinStep);
        // The matrix is stored by columns of 256 entries whatever its height: in a 7 x 250 matrix,
        // column 2, row 5 is entry 2 * 256 + 5 = 517.
        const int threshold = s.CurrentMatrix[((x >> 16) % std::uint32_t(s.MatrixWidth)) * 256 +
                                              (y >> 16) % std::uint32_t(s.MatrixHeight)];
        int out;
        // Values of 254 and 255 are settled before noise and threshold count, so blank paper gets
        // no dot. Otherwise Levels gives the higher of two levels, and a value plus noise above
        // the threshold lowers it by one, from 1 to 0 with one level.
        if (s.Current->Values[g] > 253)
            out = 0;
        else if (s.Current->Values[g] + s.NoiseTable[(r + 1 + i) % 256] > threshold)
            out = level - 1;
        else
            out = level;
        row[i] = static_cast<std::uint8_t>(out);
    }
    return row;
}

TEST(ScreenRow, MatchesTheDefinitionForRotatedOddSizedMatrices) {
    HalftoneState s;
    SetNoise(s, 9);
    std::vector<std::uint8_t> matrix(65536);
    for (std::size_t i = 0; i < matrix.size(); ++i) matrix[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    struct Case {
        int width, height, levels, sinStep, cosStep;
        std::uint32_t phaseX, phaseY;
    };
    // A step of 65536 is one matrix cell per pixel. The first case is unrotated, the second turned
    // by 45 degrees (46341 / 65536 = 0.707), and the third has cosStep 0, so it stays in column 0.
    // In the second, PhaseX passes 2^32 at the second pixel, as 2 * 46341 is more than 65536.
    for (const Case& c : {Case{16, 16, 1, 0, 65536, 0, 0}, Case{120, 120, 3, 46341, 46341, 0xFFFF0000u, 7},
                          Case{7, 250, 1, 65536, 0, 12345, 0xFFFFFFFFu}, Case{256, 1, 3, 22725, 61583, 0, 99}}) {
        UseMatrix(s, matrix.data(), c.width, c.height);
        BuildLevelTables(s, true, c.levels, 2 * c.levels);
        UsePrimaryTables(s);
        s.PhaseX = c.phaseX;
        s.PhaseY = c.phaseY;
        std::vector<std::uint8_t> row(777);
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 7 + 3);
        // A second state with the same seed shows which draw ScreenRow is about to take without
        // using it up in s.
        HalftoneState probe;
        probe.Seed = s.Seed;
        const std::uint32_t r = RandomDraw(probe, 256);
        const auto expected = ReferenceScreen(s, r, row, c.sinStep, c.cosStep);
        // A null second row is accepted here, unlike in ErrorDiffuseRow, where it stops the work.
        // The last argument is -1 here and 1 in later tests against the same reference, which has
        // no such input, so it must not change the result.
        ScreenRow(s, row.data(), nullptr, static_cast<int>(row.size()), c.sinStep, c.cosStep, -1);
        EXPECT_EQ(row, expected) << c.width << "x" << c.height;
        EXPECT_EQ(s.Seed, probe.Seed);
    }
}

// Random rows over matrices of many sizes, at the screen angles' steps and
// beyond them, with phases just before the 32-bit wrap, every noise amplitude
// and level tables of both forms (a level of 0 wraps to 255).
TEST(ScreenRow, MatchesTheDefinitionOnRandomRows) {
    std::mt19937 rng(11);
    std::vector<std::uint8_t> matrix(65536);
    for (auto& m : matrix) m = static_cast<std::uint8_t>(rng());
    struct Geometry {
        int width, height, sinStep, cosStep;
    };
    const Geometry geometries[] = {{1, 1, 0, 65536},         {128, 128, 16962, 63303}, {120, 120, 46341, 46341},
                                   {256, 256, 63303, 16962}, {7, 250, 65536, 0},       {255, 3, 22725, 61583},
                                   {16, 16, 70000, 65537},   {33, 9, -3, -65536}};
    // 0xFFF80000 lies 8 cells below the wrap, so with a cosStep of 65536 x wraps to 0 at pixel 7;
    // 0xFFFFFFFF wraps at the first step forward.
    const std::uint32_t phases[][2] = {
        {0, 0}, {0xFFF80000u, 0x00030000u}, {0xFFFFFFFFu, 0x0000FFFFu}, {12345, 0x80000000u}};
    for (int noise : {0, 2, 40, 128, 256}) {
        HalftoneState s;
        SetNoise(s, noise);
        for (const Geometry& g : geometries) {
            for (int levels : {1, 3, 6}) {
                BuildLevelTables(s, levels != 6, levels, levels);  // 6: the diffusion form
                UseMatrix(s, matrix.data(), g.width, g.height);
                const auto kit = MakeScreenKit(*s.Current, s.NoiseTable, matrix.data(), g.width, g.height);
                for (const auto& phase : phases) {
                    for (int width : {0, 1, 7, 8, 9, 263, 2001}) {
                        s.PhaseX = phase[0];
                        s.PhaseY = phase[1];
                        // Random pixels, some rows with stretches of paper white.
                        const bool white = rng() % 2 == 0;
                        std::vector<std::uint8_t> row(width);
                        for (int k = 0; k < width; ++k)
                            row[k] = white && (k / 300) % 2 == 0 ? static_cast<std::uint8_t>(254 + rng() % 2)
                                                                 : static_cast<std::uint8_t>(rng());
                        const auto source = row;
                        HalftoneState probe;
                        probe.Seed = s.Seed;
                        const std::uint32_t r = RandomDraw(probe, 256);
                        const auto expected = ReferenceScreen(s, r, row, g.sinStep, g.cosStep);
                        ScreenRow(s, row.data(), nullptr, width, g.sinStep, g.cosStep, 1);
                        ASSERT_EQ(row, expected) << noise << "/" << g.width << "x" << g.height << "/" << g.cosStep
                                                 << "/" << levels << "/" << phase[0] << "/" << width;
                        ASSERT_EQ(s.Seed, probe.Seed);
                        auto drawn = source;
                        // Phase and draw come in as arguments and the tables through the kit. It
                        // runs on the saved source, because ScreenRow has already turned row into
                        // levels.
                        ScreenDrawnRow(*kit, drawn.data(), width, g.sinStep, g.cosStep, phase[0], phase[1], r);
                        ASSERT_EQ(drawn, expected) << "drawn beforehand";
                    }
                }
            }
        }
    }
}

// A job with a screen of its own size per ink channel takes turns between
// them row by row; rows of 67 dots leave a tail the scalar step does with
// the cached column and row tables. Screens sharing a width with one seen
// several screens before reuse its oldest cached table while their new
// height needs a table of its own. Every row must still be exact.
TEST(ScreenRow, PerChannelScreensOfDifferentSizesInTurn) {
    std::mt19937 rng(5);
    std::vector<std::uint8_t> matrix(65536);
    for (auto& m : matrix) m = static_cast<std::uint8_t>(rng());
    const int sizes[][2] = {{10, 11}, {12, 13}, {14, 15}, {16, 17}, {10, 19},  {120, 120}, {128, 64},
                            {7, 250}, {33, 9},  {256, 3}, {12, 99}, {99, 101}, {5, 5}};
    HalftoneState s;
    SetNoise(s, 2);
    BuildLevelTables(s, true, 1, 1);
    UsePrimaryTables(s);
    for (int pass = 0; pass < 3; ++pass) {
        for (const auto& size : sizes) {
            // 67 is 64 + 3. PhaseX is set back by 64 steps of 63303, so in the first pass pixel 63
            // sees x = 0 and pixel 64 sees 63303, whose whole part is still 0: the tail starts in
            // column 0 of the matrix.
            for (int width : {67, 3}) {
                UseMatrix(s, matrix.data(), size[0], size[1]);
                // The tail's first pixels read the tables' first entries.
                s.PhaseX = (pass == 0 ? 0u : static_cast<std::uint32_t>(rng())) - 64u * 63303u;
                s.PhaseY = static_cast<std::uint32_t>(rng());
                std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
                for (auto& v : row) v = static_cast<std::uint8_t>(rng());
                HalftoneState probe;
                probe.Seed = s.Seed;
                const auto expected = ReferenceScreen(s, RandomDraw(probe, 256), row, 16962, 63303);
                ScreenRow(s, row.data(), nullptr, width, 16962, 63303, 1);
                ASSERT_EQ(row, expected) << pass << "/" << size[0] << "x" << size[1] << "/" << width;
            }
        }
    }
}

TEST(ScreenRow, NoDotsForBlankInputAtAnyNoise) {
    HalftoneState s;
    for (int noise : {0, 2, 128, 256}) {
        SetNoise(s, noise);
        for (int levels : {1, 3}) {
            BuildLevelTables(s, true, levels, levels);
            std::vector<std::uint8_t> row(100, 255);
            ScreenRow(s, row.data(), nullptr, 100, 0, 65536, 1);
            for (auto v : row) ASSERT_EQ(v, 0) << noise;
            // The call above left zeros in the row, which would now read as full ink, so it is
            // filled again; 254 must count as blank just like 255.
            std::fill(row.begin(), row.end(), 254);
            ScreenRow(s, row.data(), nullptr, 100, 0, 65536, 1);
            for (auto v : row) ASSERT_EQ(v, 0) << noise;
        }
    }
}

TEST(InkSplits, EveryLevelInBothDotModes) {
    struct Two {
        int dotMode, in, dark, light;
    };
    // The level comes in through the dark row and is replaced there by the dark share. In mode 1
    // an ink has one level, so 2 becomes dark 1. In mode 2 it has three: 1 to 3 stay light and 4
    // to 6 go to dark less 3, so 5 becomes dark 2.
    for (const Two& c : {Two{1, 0, 0, 0},
                         {1, 1, 0, 1},
                         {1, 2, 1, 0},
                         {2, 0, 0, 0},
                         {2, 1, 0, 1},
                         {2, 3, 0, 3},
                         {2, 4, 1, 0},
                         {2, 5, 2, 0},
                         {2, 6, 3, 0}}) {
        // 99 is not an expected result, so a light pixel left unwritten shows up even where its
        // share is 0.
        std::uint8_t dark = c.in, light = 99;
        SplitTwoInks(&dark, &light, 0, c.dotMode);
        EXPECT_EQ(std::pair(int(dark), int(light)), std::pair(c.dark, c.light)) << c.dotMode << "/" << c.in;
    }
    struct Three {
        int dotMode, in, dark, middle, light;
    };
    for (const Three& c : {Three{1, 0, 0, 0, 0},
                           {1, 1, 0, 0, 1},
                           {1, 2, 0, 1, 0},
                           {1, 3, 1, 0, 0},
                           {2, 2, 0, 0, 2},
                           {2, 3, 0, 0, 3},
                           {2, 4, 0, 1, 0},
                           {2, 6, 0, 3, 0},
                           {2, 7, 1, 0, 0},
                           {2, 9, 3, 0, 0}}) {
        std::uint8_t dark = c.in, middle = 99, light = 99;
        SplitThreeInks(&dark, &middle, &light, 0, c.dotMode);
        EXPECT_EQ((std::array<int, 3>{dark, middle, light}), (std::array<int, 3>{c.dark, c.middle, c.light}))
            << c.dotMode << "/" << c.in;
    }
    // lastIndex bounds the split.
    std::vector<std::uint8_t> dark{2, 2, 2}, light{9, 9, 9};
    // lastIndex is inclusive: 1 covers entries 0 and 1, and the third pixel keeps its 2 and 9. A
    // row of n pixels therefore takes n - 1.
    SplitTwoInks(dark.data(), light.data(), 1, 1);
    EXPECT_EQ(dark, (std::vector<std::uint8_t>{1, 1, 2}));
    EXPECT_EQ(light, (std::vector<std::uint8_t>{0, 0, 9}));
}

}  // namespace
}  // namespace nj4
