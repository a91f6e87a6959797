// Level tables, noise, the random generator and the ordered-dither matrix.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "Drivers/halftone/halftone_state.h"
#include "Drivers/halftone/level_tables.h"

namespace nj4 {
namespace {

// Each draw first steps the seed to seed * 134775813 + 1 modulo 2^32, then returns the high 32
// bits of the new seed times the range, so a result stays below the range. The second draw here
// gives 134775814 * 256 / 2^32, which is 8.
TEST(RandomGenerator, FollowsTheLinearCongruence) {
    HalftoneState s;
    s.Seed = 0;
    EXPECT_EQ(RandomDraw(s, 256), 0u);  // seed 1
    EXPECT_EQ(s.Seed, 1u);
    EXPECT_EQ(RandomDraw(s, 256), (134775814ull * 256) >> 32);
    EXPECT_EQ(s.Seed, 134775814u);
    // The expected seed is computed in 64 bits and then cut to 32, which pins the wraparound. The
    // range of 5 has no influence on the seed.
    s.Seed = 0xFFFFFFFFu;
    RandomDraw(s, 5);
    EXPECT_EQ(s.Seed, static_cast<std::uint32_t>(0xFFFFFFFFull * 134775813ull + 1));
}

TEST(HalftoneStateAtLoad, NoiseOfAmplitudeTwoFromSeedZero) {
    HalftoneState s;
    std::uint32_t seed = 0;
    for (int k = 0; k < 256; ++k) {
        seed = seed * 134775813u + 1u;
        // A range of 5 yields 0 to 4, and subtracting the amplitude centres that on zero, giving
        // -2 to 2.
        const int expected = static_cast<int>((static_cast<std::uint64_t>(seed) * 5) >> 32) - 2;
        ASSERT_EQ(s.NoiseTable[k], expected) << k;
    }
    EXPECT_EQ(s.Seed, seed);
    EXPECT_EQ(s.NoiseAmplitude, 2);
    // Two loads give the same state.
    HalftoneState other;
    EXPECT_EQ(other.NoiseTable, s.NoiseTable);
    EXPECT_EQ(other.Seed, s.Seed);
    // Primary pair in the screen form with one level.
    LevelTablePair screen1;
    BuildScreenLevels(1, screen1);
    EXPECT_EQ(s.PrimaryTables.Values, screen1.Values);
    EXPECT_EQ(s.PrimaryTables.Levels, screen1.Levels);
    // The pointer has to refer to the tables inside this very object, so the test compares
    // addresses and not contents.
    EXPECT_EQ(s.Current, &s.PrimaryTables);
}

TEST(SetNoise, ZeroAmplitudeAndClampTable) {
    HalftoneState s;
    const std::uint32_t before = s.Seed;
    SetNoise(s, 0);
    for (int v : s.NoiseTable) EXPECT_EQ(v, 0);
    HalftoneState t;
    t.Seed = before;
    // A range of 1 can only return 0 but still advances the seed, so a zero amplitude uses up the
    // same stretch of the sequence as a larger one.
    for (int k = 0; k < 256; ++k) RandomDraw(t, 1);
    EXPECT_EQ(s.Seed, t.Seed);  // 256 draws
    for (int i : {-256, -1, 0, 17, 255, 256, 513}) EXPECT_EQ(s.clamp(i), i < 0 ? 0 : (i > 255 ? 255 : i)) << i;
    SetNoise(s, 128);
    for (int v : s.NoiseTable) {
        EXPECT_GE(v, -128);
        EXPECT_LE(v, 128);
    }
}

TEST(DiffusionLevels, OneThreeAndNone) {
    LevelTablePair p;
    BuildDiffusionLevels(1, p);
    for (int i = 0; i < 256; ++i) {
        // Levels run against the values: the lowest input gets the highest level, and level 0 goes
        // with value 255.
        EXPECT_EQ(p.Levels[i], i <= 127 ? 1 : 0) << i;
        EXPECT_EQ(p.Values[i], i <= 127 ? 0 : 255) << i;
    }
    BuildDiffusionLevels(3, p);
    struct Case {
        int i, value, level;
    };
    // Three levels put the values 85 apart, so the switches fall at the midpoints 42.5, 127.5 and
    // 212.5. The cases sit on both sides of each.
    for (Case c : {Case{0, 0, 3},
                   {42, 0, 3},
                   {43, 85, 2},
                   {127, 85, 2},
                   {128, 170, 1},
                   {212, 170, 1},
                   {213, 255, 0},
                   {255, 255, 0}})
        EXPECT_EQ(std::pair(p.Values[c.i], p.Levels[c.i]), std::pair(c.value, c.level)) << c.i;
    BuildDiffusionLevels(0, p);
    // Zero levels still gives two values, but input 128 goes to 0 here, while with one level it
    // goes to 255.
    EXPECT_EQ(std::pair(p.Values[128], p.Levels[128]), std::pair(0, 1));
    EXPECT_EQ(std::pair(p.Values[129], p.Levels[129]), std::pair(255, 0));
}

TEST(ScreenLevels, OneAndThreeLevels) {
    LevelTablePair p;
    BuildScreenLevels(1, p);
    // Unlike the diffusion form, the screen form never reaches level 0; the remainder within a
    // level is carried by the value.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(p.Levels[i], 1);
    EXPECT_EQ(p.Values[0], 0);
    EXPECT_EQ(p.Values[1], 1);      // 255/256 rounds to 1
    EXPECT_EQ(p.Values[128], 128);  // 127.5 rounds to even
    EXPECT_EQ(p.Values[253], 252);
    // The scaled result would be 253, since 255 * 254 / 256 is about 253.01, but the top two
    // entries are raised to 255.
    EXPECT_EQ(p.Values[254], 255);
    EXPECT_EQ(p.Values[255], 255);
    BuildScreenLevels(3, p);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(p.Levels[i], i <= 85 ? 3 : (i <= 170 ? 2 : 1)) << i;
    BuildScreenLevels(0, p);  // taken as 1
    EXPECT_EQ(p.Levels[200], 1);
}

// The split pair for a two-way split in dot mode 1 (2 levels, screen form)
// and for three drops per ink (6 levels, diffusion form), entry by entry.
TEST(SplitTables, ExactEntries) {
    HalftoneState s;
    BuildLevelTables(s, true, 1, 2);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(s.SplitTables.Levels[i], i < 128 ? 2 : 1) << i;
        // The value ramp restarts with each level: input 127 gives 253, and 128 drops back to 0 as
        // the level goes from 2 to 1.
        const int expected = i >= 254 ? 255 : static_cast<int>(std::nearbyint(255.0 * (i % 128) / 128));
        ASSERT_EQ(s.SplitTables.Values[i], expected) << i;
    }
    BuildLevelTables(s, false, 3, 6);
    const std::array<int, 7> quantised{0, 42, 85, 127, 170, 212, 255};
    for (int i = 0; i < 256; ++i) {
        int best = 0;
        // The strict comparison leaves a tie with the lower value. Input 21 is 21 away from both 0
        // and 42, so it stays at 0 with level 6; input 22 moves on to 42 with level 5.
        for (int d = 1; d <= 6; ++d)
            if (std::abs(i - quantised[d]) < std::abs(i - quantised[best])) best = d;
        ASSERT_EQ(s.SplitTables.Values[i], quantised[best]) << i;
        ASSERT_EQ(s.SplitTables.Levels[i], 6 - best) << i;
    }
    EXPECT_EQ(s.SplitTables.Levels[21], 6);  // 21 is nearer 0 than 42
    EXPECT_EQ(s.SplitTables.Levels[22], 5);
}

TEST(OrderedDither, MatrixRowsAndStoreLayout) {
    HalftoneState s;
    const std::array<int, 16> first{255, 127, 223, 95, 247, 119, 215, 87, 253, 125, 221, 93, 245, 117, 213, 85};
    const std::array<int, 16> last{0, 128, 32, 160, 8, 136, 40, 168, 2, 130, 34, 162, 10, 138, 42, 170};
    for (int c = 0; c < 16; ++c) {
        // Entries that differ by one in c lie 256 apart in the store, although only 16 of each
        // stretch belong to the matrix.
        EXPECT_EQ(s.MatrixStore[c * 256 + 0], first[c]) << c;
        EXPECT_EQ(s.MatrixStore[c * 256 + 15], last[c]) << c;
    }
    std::array<int, 256> seen{};
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) ++seen[s.MatrixStore[c * 256 + r]];
    // The 16 by 16 cells hold each number from 0 to 255 exactly once, so no threshold is missing
    // or doubled.
    for (int v = 0; v < 256; ++v) EXPECT_EQ(seen[v], 1) << v;
    EXPECT_EQ(s.MatrixWidth, 16);
    EXPECT_EQ(s.MatrixHeight, 16);
    EXPECT_EQ(s.CurrentMatrix, s.MatrixStore.data());
}

}  // namespace
}  // namespace nj4
