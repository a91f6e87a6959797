/*
 * Tests the path from a direct-ink code to printer rows: parsing the switch list, the table of
 * three-ink masks, the routing of three amounts to channels by code, and the full conversion with
 * black generation, ink limit and curves. Most tests run a table of cases, and the expected
 * channels are in the order K, C, M, Y, then the four others.
 */
#include <gtest/gtest.h>

#include "Drivers/separation/direct_inks.h"
#include "Drivers/separation/separation_switches.h"
#include "Drivers/separation/spot_inks.h"

namespace nj4 {
namespace {

TEST(ParseSwitches, ReadsTheListAndIgnoresTheRest) {
    struct Case {
        const char* text;
        SeparationSwitches expected;
        std::size_t unknown;
    };
    // Null and empty text both give the defaults. In the last case the unreadable value and the
    // unknown word count as two unknowns, while the empty items between commas count as none.
    const Case cases[] = {
        {nullptr, {}, 0},
        {"", {}, 0},
        {"default-profile", {true, false, false, 0}, 0},
        {" disable-gma , disable-cached-lut ", {false, true, true, 0}, 0},
        {"debug-print-mode=2,default-profile", {true, false, false, 2}, 0},
        {"debug-print-mode=x,bogus,,", {}, 2},
    };
    for (const Case& c : cases) {
        const ParsedSwitches p = parseSwitches(c.text);
        const SeparationSwitches& s = p.switches;
        EXPECT_EQ(std::tie(s.UseDefaultSeparation, s.ForceGmaOff, s.NoTableCache, s.DebugPrintMode),
                  std::tie(c.expected.UseDefaultSeparation, c.expected.ForceGmaOff, c.expected.NoTableCache,
                           c.expected.DebugPrintMode))
            << (c.text ? c.text : "null");
        EXPECT_EQ(p.unknown.size(), c.unknown);
    }
}

// There are 56 ways to choose three of eight channels. Strictly rising masks rule out duplicates,
// and entries 56 to 62 must be 0 so that those codes select no ink.
TEST(SpotCombinations, AreTheThreeInkMasksInOrder) {
    int previous = 0;
    for (int n = 0; n < 56; ++n) {
        EXPECT_EQ(__builtin_popcount(SpotCombinations[n]), 3) << n;
        EXPECT_GT(SpotCombinations[n], previous);
        previous = SpotCombinations[n];
    }
    for (int n = 56; n < 63; ++n) EXPECT_EQ(SpotCombinations[n], 0);
    EXPECT_EQ(SpotCombinations[1], 0x0B);
}

TEST(AssignSpotInks, RoutesAmountsLowestChannelFirst) {
    using Ch = std::array<int, 8>;
    struct Case {
        int code;
        Ch expected;
    };
    // With bit 6 set, the low six bits index SpotCombinations: 0x79 gives 57, an empty entry, so
    // nothing is printed. Without it the bits are the channel mask itself: 0x3F sends 1 and 2 to
    // channels 0 and 1, and 3 to channel 5.
    const Case cases[] = {
        {0x40, {1, 2, 3, 0, 0, 0, 0, 0}},         // combination 0x07: K, C, M
        {0x40 + 55, {0, 0, 0, 0, 0, 1, 2, 3}},    // 0xE0
        {0x05, {1, 0, 2, 0, 0, 0, 0, 0}},         // mask 0b101: c is dropped
        {0x3F, {1, 2, 0, 0, 0, 3, 0, 0}},         // the highest of the remaining gets c
        {0x79, {0, 0, 0, 0, 0, 0, 0, 0}},         // beyond the 56 combinations
        {0x80 | 0x08, {0, 0, 0, 1, 0, 0, 0, 0}},  // bit 7 is not part of the mask
    };
    for (const Case& c : cases) {
        Ch out{};
        AssignSpotInks(1, 2, 3, c.code, out);
        EXPECT_EQ(out, c.expected) << std::hex << c.code;
    }
    Ch out{};
    // The low six bits of 0x7F are 63, one past the last entry checked above. 0xFF gives the same
    // index, as bit 7 plays no part.
    EXPECT_THROW(AssignSpotInks(1, 2, 3, 0x7F, out), SpotColorError);
    try {
        AssignSpotInks(1, 2, 3, 0xFF, out);
    } catch (const SpotColorError& e) {
        EXPECT_STREQ(e.what(), "z=63, Spot Color?");
    }
}

TEST(SeparateDirectInks, ProducesRowBytesPerCode) {
    const InkConverter identity;  // no curves loaded: identity, black stays black
    struct Case {
        int p1, p2, p3, code;
        std::array<int, 8> expected;
    };  // K, C, M, Y, ch4..ch7
    // Rows hold 255 minus the amount, so 200 becomes 55 and an unused channel 255. Code 0 takes
    // the three values as cyan, magenta and yellow instead of routing them by mask.
    const Case cases[] = {
        {200, 9, 9, 1, {55, 255, 255, 255, 255, 255, 255, 255}},
        {200, 9, 9, 0x81, {55, 255, 255, 255, 255, 255, 255, 255}},
        {10, 20, 30, 0x40, {245, 235, 225, 255, 255, 255, 255, 255}},
        {10, 20, 30, 0x05, {245, 255, 235, 255, 255, 255, 255, 255}},
        {10, 20, 30, 0x79, {255, 255, 255, 255, 255, 255, 255, 255}},
        {100, 0, 50, 0, {255, 155, 255, 205, 255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        // The arguments are both input and output: p4 brings the code in and takes black out,
        // while p1 to p3 return cyan, magenta and yellow. Starting the rest at -1 exposes a
        // channel that was never written.
        int p1 = c.p1, p2 = c.p2, p3 = c.p3, p4 = c.code, o5 = -1, o6 = -1, o7 = -1, o8 = -1;
        SeparateDirectInks(identity, p1, p2, p3, p4, o5, o6, o7, o8);
        EXPECT_EQ((std::array<int, 8>{p4, p1, p2, p3, o5, o6, o7, o8}), c.expected) << std::hex << c.code;
    }
    int p1 = 0, p2 = 0, p3 = 0, p4 = 0x7F, o = 0;
    EXPECT_THROW(SeparateDirectInks(identity, p1, p2, p3, p4, o, o, o, o), SpotColorError);
}

TEST(SeparateDirectInks, ColourAmountsPassBlackGenerationLimitAndCurves) {
    ProfileCurves curves;
    curves.ink.fill(IdentityCurve());
    curves.blackGen.fill(IdentityCurve());
    curves.loaded = true;
    // The curve acts on the inverted row, not on the ink amount: 255 - 150 = 105 is halved to 52.
    // Halving the amount first would give 255 - 75 = 180.
    for (int i = 0; i < 256; ++i) curves.ink[CurveCyan][i] = static_cast<std::uint8_t>(i / 2);
    // Code 0 has no black before black generation, so only the limit acts:
    // limit 300, sum 400 -> 150, 75, 75; rows 105, 180, 180; cyan halved.
    const InkConverter inks(curves, UcrSettings{0, 1, 1, 0.5, 300, 1});
    int p1 = 200, p2 = 100, p3 = 100, p4 = 0, o5 = 0, o6 = 0, o7 = 0, o8 = 0;
    SeparateDirectInks(inks, p1, p2, p3, p4, o5, o6, o7, o8);
    EXPECT_EQ((std::array<int, 8>{p4, p1, p2, p3, o5, o6, o7, o8}),
              (std::array<int, 8>{255, 52, 180, 180, 255, 255, 255, 255}));
}

}  // namespace
}  // namespace nj4
