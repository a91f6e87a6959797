// Engine classes, channel rows, screen angles, roles and the halftoning pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Drivers/halftone/level_tables.h"
#include "Drivers/printengine/print_engine_multi.h"

namespace nj4 {
namespace {

using Angles = std::array<double, kInkChannels>;

// The two derived engines share every default in the loop below and differ here in resolution, 720
// against 300 in both directions.
TEST(EngineClasses, DefaultsPerClass) {
    HalftoneState hs;
    TPrintEngine base(hs);
    TPrintEngine_Generic generic(hs);
    TPrintEngine_Multi multi(hs);
    EXPECT_EQ(base.HalftoneMode, 1);
    EXPECT_EQ(base.HalftoneRoutineFn, &ScreenRow);
    EXPECT_EQ(base.ChannelRowsPtr, nullptr);
    EXPECT_EQ(std::pair(generic.XResolution, generic.YResolution), std::pair(720, 720));
    EXPECT_EQ(std::pair(multi.XResolution, multi.YResolution), std::pair(300, 300));
    // The casts give the list one element type, so a single loop can check both classes through
    // base pointers.
    for (TPrintEngine* e : {static_cast<TPrintEngine*>(&generic), static_cast<TPrintEngine*>(&multi)}) {
        EXPECT_EQ(e->InkSet, 0);
        EXPECT_EQ(e->InkCount, 4);
        EXPECT_EQ(e->PassCount, 4);
        EXPECT_EQ(e->DotMode, 1);
        EXPECT_EQ(e->OutWidth, 0);
        EXPECT_EQ(e->WriteError, 0);
        EXPECT_EQ(e->BytesWritten, 0);
    }
    // Abstract slots of the base raise the abstract-call error; the empty ones do nothing.
    EXPECT_THROW(base.SetInkSet(0), AbstractCallError);
    EXPECT_THROW(base.StartJob(), AbstractCallError);
    EXPECT_NO_THROW(base.StartPage());
    EXPECT_NO_THROW(base.PlotVector(6, 1, 1));
    EXPECT_NO_THROW(generic.StartJob());
}

// One engine runs through all the cases, so what SetInkSet leaves unchanged carries over from the
// row before. The last two rows depend on that: they expect 8 inks because set 5 was chosen just
// before them. A row inserted there with another ink count would change what they must expect.
TEST(EngineClasses, InkSetsAndDotModes) {
    HalftoneState hs;
    TPrintEngine_Multi e(hs);
    struct Case {
        int inkSet, dotStyle, inkCount, dotMode;
    };
    for (const Case& c : {Case{0, 0, 4, 1},
                          {1, 3, 6, 2},
                          {2, 5, 6, 2},
                          {3, 2, 8, 1},
                          {4, 4, 8, 2},
                          {5, 6, 8, 1},
                          {9, 0, 8, 1} /* unknown: ink count stays */,
                          {-1, 3, 8, 2}}) {
        // DotStyle has to be set before SetInkSet, which derives DotMode from it: styles 3, 4 and
        // 5 give mode 2 here, styles 0, 2 and 6 give mode 1.
        e.DotStyle = c.dotStyle;
        e.SetInkSet(c.inkSet);
        // The number is stored even when it is unknown, as with 9 and -1.
        EXPECT_EQ(e.InkSet, c.inkSet);
        EXPECT_EQ(e.InkCount, c.inkCount) << c.inkSet;
        EXPECT_EQ(e.DotMode, c.dotMode) << c.inkSet;
    }
}

TEST(ChannelRowsRecord, AllocationClearAndFree) {
    HalftoneState hs;
    TPrintEngine_Multi e(hs);
    // Six channels, dot mode 2, error rows wanted, 1000 pixels wide.
    e.AllocChannelRows(6, 2, true, 1000);
    ChannelRows* r = e.ChannelRowsPtr;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Width, 1000);
    EXPECT_EQ(r->Direction, 1);
    EXPECT_EQ(r->ChannelCount, 6);
    // The record has eight slots whatever the channel count; slots 6 and 7 must keep null row
    // pointers.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(r->Rows[i] != nullptr, i < 6);
        EXPECT_EQ(r->ErrorRows[i] != nullptr, i < 6);
        if (i < 6) {
            EXPECT_EQ(r->OutputOrder[i], i);
            // 65536 is 1.0 in 16.16 fixed point, the cosine of 0 degrees, so a new record starts
            // with unrotated screens.
            EXPECT_EQ(r->Screens[i].StepCos, 65536);
            EXPECT_EQ(r->RowStore[i].size(), 1008u);
        }
    }
    // 1000 pixels at two bits each pack into 250 bytes. The integer division 32000 / 127 gives
    // 251, so the buffer must hold 252 bytes.
    EXPECT_EQ(r->PackBufferSize, 250 * 128 / 127 + 1);
    e.ClearChannelRows();
    for (int i = 0; i < 6; ++i) {
        // 255 means no ink and 0 full ink, so a cleared row is blank paper.
        EXPECT_EQ(r->Rows[i][0], 255);
        EXPECT_EQ(r->Rows[i][999], 255);
        for (int k = 1000; k < 1008; ++k) EXPECT_EQ(r->Rows[i][k], 0);  // the spare bytes stay zero
    }
    // A second allocation replaces the record. From here on the test reads through ChannelRowsPtr
    // again, as r was taken from the earlier one.
    e.AllocChannelRows(4, 1, false, 10);
    EXPECT_EQ(e.ChannelRowsPtr->ErrorRows[0], nullptr);
    e.FreeChannelRows();
    EXPECT_EQ(e.ChannelRowsPtr, nullptr);
    e.ClearChannelRows();  // no record: nothing happens
    // Nine channels do not fit the eight slots and are refused with an exception.
    EXPECT_THROW(e.AllocChannelRows(9, 1, false, 10), std::invalid_argument);
}

TEST(ScreenAngles, ClampedAndRounded) {
    HalftoneState hs;
    TPrintEngine_Multi e(hs);
    // The angles are stored in the channel rows' Screens, so the rows must be allocated before
    // SetScreenAngles.
    e.AllocChannelRows(8, 1, false, 10);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Angles are in degrees and are clamped to 0..90: -5 becomes 0 and 120 becomes 90, while NaN
    // counts as 0. Steps are the cosine and sine times 65536, rounded to nearest: for 45 degrees
    // 46340.95 gives 46341.
    e.SetScreenAngles({-5, 120, 45, 0, 90, nan, 30, 15});
    const std::array<std::pair<int, int>, 8> expected{
        {{65536, 0}, {0, 65536}, {46341, 46341}, {65536, 0}, {0, 65536}, {65536, 0}, {56756, 32768}, {63303, 16962}}};
    for (int i = 0; i < 8; ++i) {
        const auto& sc = e.ChannelRowsPtr->Screens[i];
        EXPECT_EQ(std::pair(sc.StepCos, sc.StepSin), expected[i]) << i;
        EXPECT_EQ(std::pair(sc.AccX, sc.AccY), std::pair(0, 0));
    }
}

// A channel's flags are its role combined with the dot mode, or 0 if the ink set leaves it unused.
// In sets 2, 3 and 4 channels 1 and 2 are split sources; their targets are 4 and 5, 6 and 7, and 4
// to 7 in turn.
TEST(ChannelRoles, FlagsPerInkSet) {
    HalftoneState hs;
    const int P = kRolePrimary, S = kRoleSplitSource, T = kRoleSplitTarget;
    struct Case {
        int inkSet;
        std::array<int, 8> roles;
    };
    for (const Case& c :
         {Case{0, {P, P, P, P, 0, 0, 0, 0}}, Case{1, {P, P, P, P, P, P, 0, 0}}, Case{2, {P, S, S, P, T, T, 0, 0}},
          Case{3, {P, S, S, P, P, P, T, T}}, Case{4, {P, S, S, P, T, T, T, T}}, Case{5, {P, P, P, P, P, P, P, P}},
          Case{kInkSetMono, {P, P, P, P, 0, 0, 0, 0}}}) {
        // Styles 0 and 3 give dot modes 1 and 2, so each role is checked with both mode values in
        // its flags.
        for (int dotStyle : {0, 3}) {
            TPrintEngine_Multi e(hs);
            e.DotStyle = dotStyle;
            e.SetInkSet(c.inkSet);
            e.AllocChannelRows(e.InkCount, e.DotMode, false, 16);
            // SetupChannels writes into the record and goes by the current ink set, so it comes
            // after SetInkSet and AllocChannelRows.
            e.SetupChannels();
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(e.ChannelRowsPtr->ChannelFlags[i], c.roles[i] ? (c.roles[i] | e.DotMode) : 0)
                    << c.inkSet << "/" << i;
            // Every channel goes out exactly once.
            std::array<int, 8> sent{};
            // The tally exposes a channel sent twice or left out, and at() throws if the order
            // names a channel outside 0..7.
            for (int i = 0; i < e.InkCount; ++i) ++sent.at(e.ChannelRowsPtr->OutputOrder[i]);
            for (int i = 0; i < 8; ++i) EXPECT_EQ(sent[i], i < e.InkCount ? 1 : 0) << c.inkSet;
        }
    }
    TPrintEngine_Multi e(hs);
    e.SetInkSet(3);
    e.AllocChannelRows(8, 1, false, 16);
    e.SetupChannels();
    EXPECT_EQ(e.ChannelRowsPtr->OutputOrder, (std::array<int, 8>{0, 1, 2, 3, 7, 4, 5, 6}));
    // This is a copy, not a reference; otherwise the comparison below would hold the array against
    // itself.
    const auto flags = e.ChannelRowsPtr->ChannelFlags;
    e.SetInkSet(11);
    e.SetupChannels();
    EXPECT_EQ(e.ChannelRowsPtr->ChannelFlags, flags);  // unknown ink set: flags unchanged
    EXPECT_EQ(e.InkCount, 8);
    TPrintEngine_Generic noRows(hs);
    // Without allocated rows there is nowhere to put flags, and the call throws.
    EXPECT_THROW(noRows.SetupChannels(), std::logic_error);
}

// A job set up as Prepare_PrintJob does it, with zero noise.
struct EngineFixture : ::testing::Test {
    HalftoneState hs;
    std::unique_ptr<TPrintEngine_Generic> e;
    // Builds a new engine on the shared HalftoneState, which is why the screens are reset each
    // time. The order matters: the ink set and dot mode fix the arguments of AllocChannelRows, and
    // both SetupChannels and SetScreenAngles write into the rows it creates. Error rows are
    // requested for mode 0, error diffusion, and no other.
    void Prepare(int inkSet, int mode, int dotStyle, int width, const Angles& angles = {}) {
        e = std::make_unique<TPrintEngine_Generic>(hs);
        e->DotStyle = dotStyle;
        e->SetInkSet(inkSet);
        e->DotMode = dotStyle >= 3 ? 2 : 1;
        ResetScreens(hs);
        e->SetHalftoneMode(mode);
        SetNoise(hs, 0);
        e->AllocChannelRows(e->InkCount, e->DotMode, mode == 0, width);
        e->SetupChannels();
        e->SetScreenAngles(angles);
    }
    ChannelRows& rows() { return *e->ChannelRowsPtr; }
    // Writes the first Width bytes of one channel and leaves its spare bytes and the other
    // channels alone. The cast keeps the low eight bits of what valueAt returns.
    void Fill(int channel, auto valueAt) {
        for (int k = 0; k < rows().Width; ++k) rows().Rows[channel][k] = static_cast<std::uint8_t>(valueAt(k));
    }
};

TEST_F(EngineFixture, OrderedScreenAtAngleZeroFollowsTheMatrix) {
    constexpr int kWidth = 40;
    Prepare(0, 1, 0, kWidth);
    const std::array<int, 10> greys{0, 1, 64, 127, 128, 200, 252, 253, 254, 255};
    // Twenty rows take the row counter past the 16-row matrix, so its wrap to 0 at row 16 is
    // covered. PrintChannelRows overwrites the grey bytes with dots in place, hence the clearing
    // and refilling before each row.
    for (int n = 1; n <= 20; ++n) {
        e->ClearChannelRows();
        Fill(0, [&](int k) { return greys[(k + n) % 10]; });
        e->PrintChannelRows(rows());
        for (int k = 1; k <= kWidth; ++k) {
            const int g = greys[(k - 1 + n) % 10];
            // Scales the grey by 255/256 and rounds halves to even in the default rounding mode:
            // 128 gives 127.5 and so 128, 200 gives 199.2 and so 199.
            const int rounded = static_cast<int>(std::nearbyint(255.0 * g / 256));
            // Pixels and rows count from 1, and the matrix is stored with 256 bytes per x step.
            // Row 1, pixel 1 therefore reads byte 1 * 256 + 1 = 257. Greys 254 and 255 print no
            // dot whatever the threshold.
            const bool dot = g < 254 && rounded <= hs.MatrixStore[(k % 16) * 256 + n % 16];
            ASSERT_EQ(rows().Rows[0][k - 1], dot ? 1 : 0) << "row " << n << " pixel " << k << " grey " << g;
        }
    }
}

TEST_F(EngineFixture, RotatedScreenSamplesTheRotatedMatrix) {
    constexpr int kWidth = 64;
    Prepare(0, 1, 0, kWidth, {30, 0, 0, 0, 0, 0, 0, 0});
    std::vector<std::uint8_t> matrix(65536);
    for (std::size_t i = 0; i < matrix.size(); ++i) matrix[i] = static_cast<std::uint8_t>((i * 40503u) >> 5);
    std::memcpy(hs.MatrixStore.data(), matrix.data(), matrix.size());
    // A tile of 7 by 5 has unequal sides, so swapping x and y, or assuming a 16-pixel period,
    // would give wrong thresholds.
    UseMatrix(hs, hs.MatrixStore.data(), 7, 5);
    const auto sc = rows().Screens[0];
    for (std::uint32_t n = 1; n <= 12; ++n) {
        Fill(0, [](int) { return 128; });
        e->PrintChannelRows(rows());
        for (std::uint32_t k = 1; k <= kWidth; ++k) {
            // Positions are 16.16 fixed point, and unsigned arithmetic makes any overflow wrap in
            // a defined way. At 30 degrees, n = 1 and k = 1 give x = 32768 + 56756 = 89524, whose
            // whole part is 1, and y = 56756 + 63 * 32768 = 2121140, whole part 32. The threshold
            // is then at 1 * 256 + 32 % 5 = 258, which holds 155, so grey 128 prints a dot.
            const std::uint32_t x = n * std::uint32_t(sc.StepSin) + k * std::uint32_t(sc.StepCos);
            const std::uint32_t y = n * std::uint32_t(sc.StepCos) + (kWidth - k) * std::uint32_t(sc.StepSin);
            const int threshold = matrix[((x >> 16) % 7) * 256 + (y >> 16) % 5];
            ASSERT_EQ(rows().Rows[0][k - 1], 128 <= threshold ? 1 : 0) << n << "," << k;
        }
    }
}

// Channels 1 and 2 are separated into a dark row, kept in place, and a light row three channels
// further on. The width of 400 lets the ramp in channel 1 pass through all 256 values.
TEST_F(EngineFixture, TwoWaySplitGivesLightAndDarkDots) {
    Prepare(2, 1, 0, 400);
    e->ClearChannelRows();
    Fill(1, [](int k) { return k % 256; });
    Fill(2, [](int) { return 100; });
    e->PrintChannelRows(rows());
    int dark = 0, light = 0;
    for (int c : {1, 2})
        for (int k = 0; k < 400; ++k) {
            const int d = rows().Rows[c][k], l = rows().Rows[c + 3][k];
            ASSERT_LE(d, 1);
            ASSERT_LE(l, 1);
            ASSERT_FALSE(d && l) << "one ink per pixel";
            dark += d;
            light += l;
        }
    EXPECT_GT(dark, 0);
    EXPECT_GT(light, 0);
}

TEST_F(EngineFixture, ThreeWaySplitInTwoBitMode) {
    // Dot style 3 selects two-bit dots, so a pixel may hold 0 to 3.
    Prepare(4, 1, 3, 300);
    e->ClearChannelRows();
    Fill(1, [](int k) { return k % 256; });
    Fill(2, [](int k) { return 255 - k % 256; });
    e->PrintChannelRows(rows());
    std::array<int, 8> drops{};
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 300; ++k) {
            ASSERT_LE(rows().Rows[c][k], 3) << c;
            drops[c] += rows().Rows[c][k];
        }
    // Both sources and all four of their targets must print something. Channels 0 and 3 were only
    // cleared, so they must stay empty.
    for (int c : {1, 2, 4, 5, 6, 7}) EXPECT_GT(drops[c], 0) << c;
    EXPECT_EQ(drops[0] + drops[3], 0);
}

TEST_F(EngineFixture, UnfilledChannelsPrintNothing) {
    // Ink set 5 uses all eight channels as primaries without splitting, so an unfilled row cannot
    // receive dots from another one.
    Prepare(5, 1, 0, 100);
    e->ClearChannelRows();
    for (int c = 0; c < 4; ++c) Fill(c, [](int) { return 0; });
    e->PrintChannelRows(rows());
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 100; ++k) ASSERT_EQ(rows().Rows[c][k], c < 4 ? 1 : 0) << c;
}

// The black-only set: the three inks the separation leaves empty are still
// halftoned, so their "no ink" bytes print no dots.
TEST_F(EngineFixture, MonoPrintsOnlyTheBlackItWasGiven) {
    // Mode 0 diffuses errors and mode 1 uses the ordered screen. In both the edge at pixel 32 must
    // stay sharp, with no dot spilling into the blank half.
    for (int mode : {0, 1}) {
        Prepare(kInkSetMono, mode, 0, 64);
        e->ClearChannelRows();
        Fill(0, [](int k) { return k < 32 ? 0 : 255; });
        e->PrintChannelRows(rows());
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 64; ++k)
                ASSERT_EQ(rows().Rows[c][k], c == 0 && k < 32 ? 1 : 0) << "mode " << mode << " ink " << c << " x " << k;
    }
}

TEST_F(EngineFixture, PerChannelScreensOnlyInModeFive) {
    for (int mode : {4, 5}) {
        Prepare(0, mode, 0, 32);
        for (int c = 0; c < 2; ++c) {
            hs.ChannelScreens[c].Data = std::make_unique<std::uint8_t[]>(65536);
            // Constant matrices make the outcome independent of position: at threshold 0 grey 100
            // prints nothing, at 255 it prints a dot. The shared matrix is set to 120 below, which
            // also gives a dot.
            std::memset(hs.ChannelScreens[c].Data.get(), c == 0 ? 0 : 255, 65536);
            hs.ChannelScreens[c].Width = hs.ChannelScreens[c].Height = 3;
        }
        std::memset(hs.MatrixStore.data(), 120, 65536);
        for (int c = 0; c < 4; ++c) Fill(c, [](int) { return 100; });
        e->PrintChannelRows(rows());
        // Channel 0 tells the modes apart: mode 5 uses its own zero screen and prints nothing,
        // mode 4 ignores that screen and prints by the shared 120.
        const int expected0 = mode == 5 ? 0 : 1, expected1 = 1, expected2 = mode == 5 ? 1 : 1;
        EXPECT_EQ(rows().Rows[0][5], expected0) << mode;
        EXPECT_EQ(rows().Rows[1][5], expected1) << mode;
        EXPECT_EQ(rows().Rows[2][5], expected2) << mode;  // no own screen: the one left current
    }
}

TEST_F(EngineFixture, DiffusionNeedsErrorRows) {
    Prepare(0, 0, 0, 50);
    EXPECT_EQ(e->HalftoneRoutineFn, &ErrorDiffuseRow);
    for (int c = 0; c < 4; ++c) Fill(c, [](int) { return 60; });
    e->PrintChannelRows(rows());
    for (int k = 0; k < 50; ++k) ASSERT_LE(rows().Rows[0][k], 1);
    // Prepared without error rows: the row keeps its bytes.
    e->AllocChannelRows(4, 1, false, 50);
    // The mode is not set again, so diffusion is still the chosen routine and only its error rows
    // are gone.
    e->SetupChannels();
    for (int c = 0; c < 4; ++c) Fill(c, [](int) { return 60; });
    e->PrintChannelRows(rows());
    EXPECT_EQ(rows().Rows[0][7], 60);
}

}  // namespace
}  // namespace nj4
