/*
 * Follows one row of a picture through colour separation: colour planes become one row per ink,
 * the ink rows are stretched to the engine's width, and a reduced copy goes to the preview.
 * PrepareSeparationRows must come first, since it sizes the rows in SeparationState that
 * SeparateRow and SeparateInkBitmapRow fill and that ScaleRowToEngine and UpdatePreviewRow read.
 * Ink rows are inverted, 255 for no ink and 0 for full ink. The scaling tests compare with the
 * formula x * (from - 1) / (to - 1).
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "Drivers/halftone/channel_rows.h"
#include "Drivers/separation/separation_rows.h"
#include "Drivers/separation/spot_inks.h"

namespace nj4 {
namespace {

// Tables whose entry is a function of the grid point, so a lookup shows
// which point it read.
void fillCoordinateTables(SeparationState& s) {
    for (int n = 0; n < s.SeparationInks; ++n) {
        s.SeparationTable[n].assign(kTableBytes, 0);
        for (int i = 0; i < kGridPoints; ++i)
            for (int j = 0; j < kGridPoints; ++j)
                for (int k = 0; k < kGridPoints; ++k)
                    s.SeparationTable[n][GridIndex(i, j, k)] = static_cast<std::uint8_t>(n == 0 ? i : n == 1 ? j : k);
    }
}

SeparationState preparedState(int width, int inks, int inputType) {
    SeparationState s;
    PrepareSeparationRows(s, width, 100, inks);
    s.InputType = inputType;
    return s;
}

TEST(PrepareSeparationRows, AllocatesNoInkRowsAndFitsThePreview) {
    struct Case {
        int w, h, pw, ph;
    };
    // The preview keeps the picture's shape inside 210 by 200: 3000x1000 is held by the width and
    // gives 210x70, 500x1000 by the height and gives 100x200. An empty picture gives an empty
    // preview instead of a division by zero.
    const Case cases[] = {{1000, 1000, 200, 200}, {3000, 1000, 210, 70}, {500, 1000, 100, 200}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SeparationState s;
        PrepareSeparationRows(s, c.w, c.h, 6);
        EXPECT_EQ(std::tie(s.PreviewWidth, s.PreviewHeight), std::tie(c.pw, c.ph)) << c.w << "x" << c.h;
        EXPECT_EQ(s.SeparationRows[5].size(), std::size_t(c.w) + 8);
        EXPECT_EQ(s.PreviewPlanes[0].size(), std::size_t(c.pw) * c.ph + 8);
        EXPECT_EQ(s.PreviewRow, -1);
        if (c.w) {
            EXPECT_EQ(s.SeparationRows[0][c.w - 1], 255);
        }
    }
}

TEST(SeparateRow, RgbCarriesTheDroppedBitsToTheNextPixel) {
    SeparationState s = preparedState(8, 4, kInputRgb);
    fillCoordinateTables(s);
    // Without the carry the whole row would read point 0 and lose the half step between two grid
    // points; the alternation keeps the average at 0.5, which is 2 / 4.
    const std::vector<std::uint8_t> twos(8, 2);
    SeparateRow(s, twos.data(), twos.data(), twos.data(), nullptr, 8);
    for (int x = 0; x < 8; ++x) {
        const int point = x % 2;  // value 2 reads point 0 and carries 2; 4 reads point 1
        EXPECT_EQ(s.SeparationRows[0][x], point) << x;
        EXPECT_EQ(s.SeparationRows[2][x], point) << x;
    }
}

TEST(SeparateRow, RgbAxesAreRedGreenBlueFromPlanesThreeTwoOne) {
    SeparationState s = preparedState(2, 4, kInputRgb);
    fillCoordinateTables(s);
    const std::uint8_t blue[] = {40, 255}, green[] = {80, 255}, red[] = {120, 252};
    // The planes are passed blue, green, red, but red is the first table axis. The first pixel's
    // values are multiples of 4, so they leave no carry and the second pixel starts from its own
    // value.
    SeparateRow(s, blue, green, red, nullptr, 2);
    EXPECT_EQ(s.SeparationRows[0][0], 30);  // first axis: red 120 / 4
    EXPECT_EQ(s.SeparationRows[1][0], 20);
    EXPECT_EQ(s.SeparationRows[2][0], 10);
    EXPECT_EQ(s.SeparationRows[0][1], 63) << "255 plus a carry is clamped, point 64 is never read";
}

TEST(SeparateRow, LabUsesNoCarryAndPlaneOrder) {
    SeparationState s = preparedState(6, 4, kInputLab);
    fillCoordinateTables(s);
    // These values all leave a remainder: 2, 130 = 32 * 4 + 2 and 7 = 1 * 4 + 3. With a carry the
    // second pixel would read points 1, 33 and 2, so a constant row proves the remainders are
    // dropped.
    const std::vector<std::uint8_t> L(6, 2), a(6, 130), b(6, 7);
    SeparateRow(s, L.data(), a.data(), b.data(), nullptr, 6);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(s.SeparationRows[0][x], 0);
        EXPECT_EQ(s.SeparationRows[1][x], 32);
        EXPECT_EQ(s.SeparationRows[2][x], 1);
    }
}

// MONO: black is the picture's lightness, the other inks get none; no
// tables are read.
TEST(SeparateRow, BlackFromLightnessForRgbAndLab) {
    struct Case {
        int inputType;
        std::uint8_t p1, p2, p3;
        int black;
    };
    // Lightness goes straight into the inverted ink row, so white is 255 without a subtraction.
    // Red alone weighs 77 of 255 and blue alone 29, so exchanged planes would swap these two
    // results.
    const Case cases[] = {
        {kInputRgb, 255, 255, 255, 255},                                  // white: no ink
        {kInputRgb, 0, 0, 0, 0},                                          // black: full ink
        {kInputRgb, 0, 0, 255, 77},                                       // pure red (planes blue, green, red)
        {kInputRgb, 255, 0, 0, 29},                                       // pure blue
        {kInputRgb, 128, 128, 128, 128}, {kInputLab, 200, 10, 250, 200},  // the L plane
    };
    for (const Case& c : cases) {
        SeparationState s = preparedState(3, 4, c.inputType);
        s.BlackFromLightness = true;
        const std::uint8_t a[] = {c.p1, c.p1, c.p1}, b[] = {c.p2, c.p2, c.p2}, d[] = {c.p3, c.p3, c.p3};
        SeparateRow(s, a, b, d, nullptr, 3);
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(s.SeparationRows[0][x], c.black) << int(c.p1) << "," << int(c.p2) << "," << int(c.p3);
            for (int n = 1; n < 4; ++n) EXPECT_EQ(s.SeparationRows[n][x], 255);
        }
    }
}

TEST(SeparateRow, CutsLongRowsAndSeparatesToNoInkWithoutTables) {
    SeparationState s = preparedState(4, 4, kInputRgb);
    const std::vector<std::uint8_t> zeros(16, 0);
    // The state is 4 pixels wide while 16 are offered, so the row is cut to SourceWidth. With no
    // tables filled, the lookup is replaced by 255, even for black input.
    SeparateRow(s, zeros.data(), zeros.data(), zeros.data(), nullptr, 16);
    EXPECT_EQ(s.SeparationRows[0][0], 255);
    fillCoordinateTables(s);
    const std::vector<std::uint8_t> v(16, 200);
    SeparateRow(s, v.data(), v.data(), v.data(), nullptr, 16);
    EXPECT_EQ(s.SeparationRows[0][3], 50);
    EXPECT_EQ(s.SeparationRows[0][4], 255) << "pixels past SourceWidth are not written";
}

TEST(SeparateRow, DirectInksFillTheChannelCountOrNothing) {
    // The code row picks the ink: code 1 puts 255 - 200 = 55 into channel 0. Code 0x40 + 55 sends
    // planes 1, 2 and 3 to channels 5, 6 and 7 as 245, 235 and 225.
    const std::uint8_t p1[] = {200, 10}, p2[] = {0, 20}, p3[] = {0, 30}, code[] = {1, 0x40 + 55};
    struct Case {
        int inks;
        std::array<int, 8> pixel1;
    };
    // Six inks have only channel 5 of those three, four inks have none, and a count of 5 is not a
    // supported layout, so even the black of pixel 0 is left out.
    const Case cases[] = {
        {4, {255, 255, 255, 255, 255, 255, 255, 255}},
        {6, {255, 255, 255, 255, 255, 245, 255, 255}},
        {8, {255, 255, 255, 255, 255, 245, 235, 225}},
        {5, {255, 255, 255, 255, 255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SeparationState s = preparedState(2, c.inks, kInputDirectInk);
        SeparateRow(s, p1, p2, p3, code, 2);
        EXPECT_EQ(s.SeparationRows[0][0], c.inks == 5 ? 255 : 55) << c.inks;
        for (int n = 0; n < 8; ++n) EXPECT_EQ(s.SeparationRows[n][1], c.pixel1[n]) << c.inks << " channel " << n;
    }
    SeparationState s = preparedState(1, 4, kInputDirectInk);
    const std::uint8_t bad = 0x7F;
    EXPECT_THROW(SeparateRow(s, p1, p2, p3, &bad, 1), SpotColorError);
}

TEST(SeparateInkBitmapRow, TakesInksFromTheTwoBitmaps) {
    SeparationState s = preparedState(1, 6, kInputRgb);
    const std::uint8_t first[] = {0, 10, 20}, second[] = {30, 40, 50};  // K C M / Y ch4 ch5
    // Each array holds a single pixel of three bytes, so the count of 5 has to be cut to
    // SourceWidth 1 or the reads would run past them. The bitmaps hold ink amounts, which are
    // inverted on the way: 10 becomes 245.
    SeparateInkBitmapRow(s, first, second, 5);
    const int expected[8] = {255, 245, 235, 225, 215, 205, 255, 255};
    for (int n = 0; n < 8; ++n) EXPECT_EQ(s.SeparationRows[n][0], expected[n]) << n;
}

ChannelRows engineRows(int width, int channels) {
    ChannelRows rows;
    rows.Width = width;
    rows.ChannelCount = channels;
    for (int n = 0; n < channels; ++n) {
        rows.RowStore[n].assign(width + 8, 0);
        // Rows points into RowStore's buffer, so a later resize of a store would leave its pointer
        // stale. The zero fill differs from the 255 of no ink, which shows which bytes a scaler
        // cleared.
        rows.Rows[n] = rows.RowStore[n].data();
    }
    return rows;
}

TEST(ScaleRowToEngine, NearestSourcePixelAndNoInkElsewhere) {
    SeparationState s = preparedState(1000, 4, kInputRgb);
    for (int x = 0; x < 1000; ++x) s.SeparationRows[1][x] = static_cast<std::uint8_t>(x * 7);
    ChannelRows rows = engineRows(2000, 6);
    ScaleRowToEngine(s, rows);
    for (int x = 0; x < 2000; ++x) ASSERT_EQ(rows.Rows[1][x], static_cast<std::uint8_t>((x * 999 / 1999) * 7)) << x;
    EXPECT_EQ(rows.Rows[4][0], 255) << "channels the separation does not fill are cleared";
    EXPECT_EQ(rows.Rows[1][2000], 0) << "spare bytes stay zero";

    ChannelRows narrow = engineRows(3, 4);
    ScaleRowToEngine(s, narrow);
    EXPECT_EQ(narrow.Rows[1][1], static_cast<std::uint8_t>(499 * 7));
    EXPECT_EQ(narrow.Rows[1][2], static_cast<std::uint8_t>(999 * 7));

    // A single output has to read pixel 0 directly, since to - 1 is zero and cannot divide.
    ChannelRows single = engineRows(1, 4);
    ScaleRowToEngine(s, single);
    EXPECT_EQ(single.Rows[1][0], 0);

    SeparationState odd = preparedState(10, 5, kInputRgb);
    odd.SeparationRows[0].assign(18, 0);
    ChannelRows r5 = engineRows(10, 5);
    ScaleRowToEngine(odd, r5);
    EXPECT_EQ(r5.Rows[0][0], 255) << "a channel count other than 4, 6, 8 copies nothing";
}

TEST(ScaleRowNearest, TakesTheNearestFormulaPixel) {
    struct Case {
        int from, to;
    };
    // The pair 65539 and 40000 takes the product to 39999 * 65538, about 2.6 billion, which
    // overflows a signed 32-bit int; the reference below therefore multiplies in 64 bits.
    const Case cases[] = {{1000, 2000},  {1000, 3}, {1000, 1},      {1, 5},        {7, 7},
                          {18000, 6000}, {5, 1000}, {65539, 40000}, {40000, 65539}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> in(c.from), out(c.to, 0);
        // x * 31 alone repeats every 256 pixels. Adding x / 256 shifts each block by one, so a
        // read 256 pixels off gives another value.
        for (int x = 0; x < c.from; ++x) in[x] = static_cast<std::uint8_t>(x * 31 + x / 256);
        ScaleRowNearest(in.data(), c.from, out.data(), c.to);
        for (int x = 0; x < c.to; ++x) {
            const std::int64_t from = c.to == 1 ? 0 : std::int64_t(x) * (c.from - 1) / (c.to - 1);
            ASSERT_EQ(out[x], in[from]) << c.from << " -> " << c.to << " at " << x;
        }
    }
}

// Ranges of a scaled row, as the workers scale them, each written exactly
// and nothing past its ends: enlargements (runs of outputs per source
// pixel, long and short), reductions, and ranges ending short of a run.
TEST(ScaleSeparatedRange, EachRangeTakesTheNearestFormulaPixelAndNoMore) {
    struct Case {
        int from, to;
    };
    const Case cases[] = {{1620, 16200}, {1000, 2998}, {1000, 2997}, {1000, 2000}, {1000, 1001}, {3, 1000},
                          {2, 90},       {700, 1401},  {1203, 600},  {100, 100},   {2, 2},       {40000, 65539}};
    for (const Case& c : cases) {
        SeparationState s = preparedState(c.from, 4, kInputRgb);
        for (int x = 0; x < c.from; ++x) s.SeparationRows[1][x] = static_cast<std::uint8_t>((x * 37 + x / 256) | 1);
        std::vector<std::uint8_t> expected(c.to);
        for (int x = 0; x < c.to; ++x)
            expected[x] = s.SeparationRows[1][c.to == 1 ? 0 : std::int64_t(x) * (c.from - 1) / (c.to - 1)];
        // Around the row: a value the row never holds (its values are odd).
        constexpr std::uint8_t kUntouched = 0xEE;
        std::vector<std::uint8_t> out(c.to + 32, kUntouched);
        // Uneven pieces, each scaled on its own, in reverse order: a piece
        // writing past its end would spoil the pieces done before it.
        std::vector<int> cuts{0};
        // Cuts fall at 0, 7, 26, 83, 254 and so on, so pieces can start and end in the middle of a
        // run: from 1620 to 16200 a run is about ten outputs long.
        for (int x = 7; x < c.to; x = x * 3 + 5) cuts.push_back(x);
        cuts.push_back(c.to);
        for (std::size_t k = cuts.size() - 1; k > 0; --k) {
            const int first = cuts[k - 1], last = cuts[k];
            // The output pointer is the start of the whole row, not of the piece; first is
            // included and last is not.
            ScaleSeparatedRange(s, 1, s.SeparationRows[1].data(), out.data() + 16, c.to, first, last);
            const auto where = ::testing::Message() << c.from << " -> " << c.to << ", range " << first << ".." << last;
            for (int x = -16; x < first; ++x) ASSERT_EQ(out[16 + x], kUntouched) << where << " wrote " << x;
            for (int x = first; x < c.to; ++x) ASSERT_EQ(out[16 + x], expected[x]) << where << " at " << x;
            for (int x = c.to; x < c.to + 16; ++x) ASSERT_EQ(out[16 + x], kUntouched) << where << " wrote " << x;
        }
    }
}

TEST(ScaleRowToEngine, EqualWidthsGiveWhatTheGeneralPathGives) {
    for (int inks : {4, 6, 8})
        for (int width : {1, 2, 9, 18000}) {
            SeparationState s = preparedState(width, inks, kInputRgb);
            for (int n = 0; n < inks; ++n)
                for (int x = 0; x < width; ++x) s.SeparationRows[n][x] = static_cast<std::uint8_t>(x * (n + 3) + n);
            ChannelRows rows = engineRows(width, 8);
            ScaleRowToEngine(s, rows);
            for (int n = 0; n < 8; ++n) {
                std::vector<std::uint8_t> expected(width + 8, 0);
                if (n < inks)
                    ScaleRowNearest(s.SeparationRows[n].data(), width, expected.data(), width);
                else
                    std::fill_n(expected.data(), width, 255);
                ASSERT_EQ(rows.RowStore[n], expected) << inks << " inks, width " << width << ", channel " << n;
            }
        }
}

TEST(UpdatePreviewRow, FillsItsRowAndTheSkippedOnesThroughTheInverseCurves) {
    SeparationState s;
    PrepareSeparationRows(s, 421, 1000, 4);  // preview 84 x 200
    ProfileCurves curves;
    curves.ink.fill(IdentityCurve());
    curves.blackGen.fill(IdentityCurve());
    curves.loaded = true;
    for (int v = 0; v < 256; ++v)
        curves.ink[CurveBlack][v] = static_cast<std::uint8_t>(v / 2);  // inverse: 2v + 1 up to 127, identity above
    // The preview shows the inks before the curves, so the state needs a converter to invert them.
    // 2v and 2v + 1 both map to v, and the inverse takes the upper one.
    s.inks = InkConverter(curves, UcrSettings{});
    for (int x = 0; x < 421; ++x) {
        s.SeparationRows[0][x] = static_cast<std::uint8_t>(x % 128);
        s.SeparationRows[1][x] = 17;
    }
    // PreviewRow is still -1 here, so rows 0 to 2 count as skipped and get copies of row 3.
    ASSERT_TRUE(UpdatePreviewRow(s, 3));
    EXPECT_EQ(s.PreviewRow, 3);
    const std::uint8_t* row = s.PreviewPlanes[0].data() + 3 * s.PreviewWidth;
    for (int e = 0; e < s.PreviewWidth; ++e) {
        const int src = e * 420 / (s.PreviewWidth - 1);
        ASSERT_EQ(row[e], 2 * (src % 128) + 1) << e;
    }
    EXPECT_EQ(s.PreviewPlanes[1][3 * s.PreviewWidth], 17);
    for (int skipped = 0; skipped < 3; ++skipped)
        ASSERT_TRUE(std::equal(row, row + s.PreviewWidth, s.PreviewPlanes[0].data() + skipped * s.PreviewWidth))
            << "row " << skipped << " skipped before row 3 takes it";
    EXPECT_EQ(s.PreviewPlanes[0][4 * s.PreviewWidth], 255) << "rows below untouched";
    EXPECT_FALSE(UpdatePreviewRow(s, s.PreviewHeight));
    EXPECT_FALSE(UpdatePreviewRow(s, -1));
    EXPECT_EQ(s.PreviewRow, 3);
    // Only source pixel 0 changes, so row 1 turning to 199 while rows 0 and 2 keep 1 shows that
    // nothing around it was filled.
    s.SeparationRows[0][0] = 99;
    ASSERT_TRUE(UpdatePreviewRow(s, 1));  // back to an earlier row (a new page): that row alone
    EXPECT_EQ(s.PreviewPlanes[0][1 * s.PreviewWidth], 2 * 99 + 1);
    EXPECT_EQ(s.PreviewPlanes[0][0], 1);
    EXPECT_EQ(s.PreviewPlanes[0][2 * s.PreviewWidth], 1);
}

}  // namespace
}  // namespace nj4
