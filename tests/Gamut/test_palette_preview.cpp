// The palette preview: fit and resampling, the octree quantizer, indexing
// with error diffusion, rendering and the Lab pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

#include "Drivers/Gamut/color_quantizer.h"
#include "Drivers/Gamut/palette_preview.h"
#include "tests/Gamut/gamut_fixtures.h"
#include "tests/support/photo_picture.h"

namespace nj4 {
namespace {

using test::PhotoLikePicture;

// The values are spread evenly over 0 to 255: four levels give 0, 85, 170 and 255. The max()
// avoids a division by zero for a single level, which gives black.
ColourPicture RandomPicture(int w, int h, unsigned seed, int levels = 256) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> value(0, levels - 1);
    ColourPicture p(w, h);
    for (auto& b : p.pixels) b = std::uint8_t(value(rng) * 255 / std::max(1, levels - 1));
    return p;
}

TEST(PalettePreview, FitsPicturesIntoTheLimitsAndKeepsThoseInside) {
    // The tighter side sets the scale and the other is rounded down: 601 x 600 gives 600 * 600 /
    // 601 = 599. A side never drops to zero, so 1 x 5000 keeps a width of 1.
    struct Case {
        int w, h, maxW, maxH, outW, outH;
    } cases[] = {
        {3000, 1000, 600, 600, 600, 200}, {1000, 3000, 600, 600, 200, 600}, {100, 50, 600, 600, 100, 50},
        {600, 600, 600, 600, 600, 600},   {601, 600, 600, 600, 600, 599},   {3000, 2000, 320, 320, 320, 213},
        {1, 5000, 320, 320, 1, 320},
    };
    for (const Case& c : cases) {
        // Impossible start values expose a result that was not set.
        int w = -1, h = -1;
        FitPreviewSize(c.w, c.h, c.maxW, c.maxH, w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.outW, c.outH)) << c.w << " x " << c.h;
    }
}

// Target pixel t of `to` overlaps source pixel i of `from` by the overlap of
// [256 t, 256 (t + 1)) with [to 256 i / from, to 256 (i + 1) / from).
std::int64_t Overlap(int i, int from, int t, int to) {
    // A target pixel is 256 units wide, so partial cover is counted in whole numbers. Going from 2
    // pixels to 1, source pixel 0 covers 0 to 128 and pixel 1 covers 128 to 256.
    const std::int64_t a0 = std::int64_t(to) * 256 * i / from, a1 = std::int64_t(to) * 256 * (i + 1) / from;
    return std::max<std::int64_t>(0, std::min<std::int64_t>(a1, 256 * (t + 1)) - std::max<std::int64_t>(a0, 256 * t));
}

// Visits every source pixel for every target pixel, which is slow but has no running sums or
// ranges to get wrong. The weight of a source pixel is the product of its overlaps across and
// down.
ColourPicture ReferenceResample(const ColourPicture& src, int w, int h) {
    ColourPicture out(w, h);
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx) {
            // The sums start as one white pixel of weight 1, so the division below never meets a
            // zero weight.
            std::int64_t sum[3] = {255, 255, 255}, weight = 1;
            for (int y = 0; y < src.height; ++y)
                for (int x = 0; x < src.width; ++x) {
                    const std::int64_t wgt = Overlap(x, src.width, tx, w) * Overlap(y, src.height, ty, h);
                    weight += wgt;
                    for (int c = 0; c < 3; ++c) sum[c] += wgt * src.at(x, y)[c];
                }
            for (int c = 0; c < 3; ++c) out.at(tx, ty)[c] = std::uint8_t(sum[c] / weight);
        }
    return out;
}

TEST(PalettePreview, ResamplingAveragesAreasWithAWhiteStart) {
    // At its own size each pixel has weight 256 * 256 plus the white start.
    const ColourPicture same = RandomPicture(7, 5, 1);
    const ColourPicture kept = ResamplePicture(same, 7, 5);
    // This gives the pixel back unchanged: the numerator is 65537 * v + (255 - v), and 255 - v is
    // too small to reach the next whole value.
    for (std::size_t i = 0; i < same.pixels.size(); ++i)
        EXPECT_EQ(kept.pixels[i], (255 + 65536 * std::int64_t(same.pixels[i])) / 65537);
    // Black and white halves: (255 + 32768 * 255) / 65537 = 127.
    ColourPicture pair(2, 1);
    // The first three bytes are the left pixel, which stays black.
    std::fill(pair.pixels.begin() + 3, pair.pixels.end(), 255);
    EXPECT_EQ(ResamplePicture(pair, 1, 1).pixels[0], 127);
    // Shrinking by uneven ratios makes source pixels straddle two target pixels; the third case
    // keeps its height.
    for (auto [w, h, tw, th] : {std::tuple{3, 3, 2, 2}, {17, 11, 5, 4}, {40, 9, 13, 9}, {8, 30, 3, 7}}) {
        const ColourPicture src = RandomPicture(w, h, unsigned(w * h));
        EXPECT_EQ(ResamplePicture(src, tw, th).pixels, ReferenceResample(src, tw, th).pixels) << w << "x" << h;
    }
}

TEST(ColorQuantizer, KeepsEverySixBitColourBelowTheLimitInTreeOrder) {
    // Few enough distinct 6-bit buckets: one leaf each, the mean of its
    // pixels, in the order of the interleaved bits (red, green, blue).
    const ColourPicture p = RandomPicture(30, 20, 3, 4);
    // Each bucket holds the pixel count, then the red, green and blue sums. The map iterates by
    // rising key, which is the order expected of the palette.
    std::map<std::uint32_t, std::array<std::int64_t, 4>> buckets;
    for (std::size_t i = 0; i < p.pixels.size(); i += 3) {
        const int r = p.pixels[i] >> 2, g = p.pixels[i + 1] >> 2, b = p.pixels[i + 2] >> 2;
        std::uint32_t key = 0;
        // Each step adds one octal digit, the child taken at that tree level, from the highest bit
        // down. Full red without green or blue gives the digit 4 six times.
        for (int bit = 5; bit >= 0; --bit)
            key = key * 8 + ((r >> bit) & 1) * 4 + ((g >> bit) & 1) * 2 + ((b >> bit) & 1);
        auto& s = buckets[key];
        ++s[0];
        for (int c = 0; c < 3; ++c) s[std::size_t(c) + 1] += p.pixels[i + std::size_t(c)];
    }
    TColorQuantizer q(1000, 6);
    q.AddPicture(p);
    const auto palette = q.GetPalette();
    ASSERT_EQ(palette.size(), buckets.size());
    std::size_t k = 0;
    for (const auto& [key, s] : buckets) {
        // The mean uses the full 8-bit values and is rounded down; only the bucket choice drops
        // the low two bits.
        EXPECT_EQ(palette[k].red, s[1] / s[0]);
        EXPECT_EQ(palette[k].green, s[2] / s[0]);
        EXPECT_EQ(palette[k].blue, s[3] / s[0]);
        ++k;
    }
}

TEST(ColorQuantizer, ReducesToTheLimit) {
    const ColourPicture p = RandomPicture(64, 64, 5);
    // A limit of one folds the whole tree into the root: the picture's mean.
    TColorQuantizer one(1, 6);
    one.AddPicture(p);
    std::int64_t sum[3] = {};
    for (std::size_t i = 0; i < p.pixels.size(); ++i) sum[i % 3] += p.pixels[i];
    const std::int64_t n = std::int64_t(p.pixels.size() / 3);
    ASSERT_EQ(one.GetPalette().size(), 1u);
    EXPECT_EQ(one.GetPalette()[0].red, sum[0] / n);
    EXPECT_EQ(one.GetPalette()[0].blue, sum[2] / n);
    for (int limit : {2, 8, 100, 500}) {
        TColorQuantizer q(limit, 6);
        q.AddPicture(p);
        // Merging can take away several leaves at once, so the palette may end below the limit and
        // its exact size is not tested.
        EXPECT_LE(q.GetPalette().size(), std::size_t(limit));
        EXPECT_EQ(q.GetPalette().size(), std::size_t(q.leafCount()));
    }
}

TEST(PalettePreview, PhotographGetsAtMostTheRequestedColoursPlusTwo) {
    ColorState colour;
    PreviewState p;
    BuildPreview(p, colour, PhotoLikePicture(200, 150), 1000);
    // The two extra entries are the fixed red and black at the front, which do not count towards
    // the request.
    EXPECT_LE(p.palette.size(), 1002u);
    EXPECT_GT(p.palette.size(), 500u);
    EXPECT_EQ(p.palette[0].source[0], 255);
    EXPECT_EQ(p.palette[0].source[1], 0);
    EXPECT_EQ(p.palette[1].source[0], 0);
    // Pixels refer to entries by position, so Index has to match it.
    for (std::size_t i = 0; i < p.palette.size(); ++i) EXPECT_EQ(p.palette[i].Index, std::int32_t(i));
    BuildPreview(p, colour, PhotoLikePicture(60, 40), 0);  // 0 means 500
    EXPECT_LE(p.palette.size(), 502u);
}

// Indexing written out plainly: candidate lists per pixel, a full error
// plane instead of two rows.
std::vector<std::int32_t> ReferenceIndices(const std::vector<PreviewPaletteEntry>& pal, const ColourPicture& pic) {
    auto candidates = [&](int cr, int cg, int cb) {
        const int cell[3] = {cr, cg, cb};
        std::vector<int> list;
        // The second limit is so large that it only serves when the first finds nothing, and a
        // palette with entries then always yields a candidate.
        for (long long limit : {1875LL, 1LL << 40}) {
            long long t = limit;
            for (std::size_t i = 0; i < pal.size(); ++i) {
                long long d = 0, far = 0;
                // For each axis, gap is the distance from the entry to the cell, zero inside it,
                // and far uses the more distant edge. Cell 3 spans 76 to 102, so an entry at 110
                // has a gap of 8 and a far distance of 34.
                for (int a = 0; a < 3; ++a) {
                    const int lo = 256 * cell[a] / 10, hi = 256 * (cell[a] + 1) / 10, v = pal[i].source[a];
                    const int gap = v < lo ? lo - v : (v > hi ? v - hi : 0);
                    d += gap * gap;
                    far += std::max((v - lo) * (v - lo), (v - hi) * (v - hi));
                }
                // An entry whose nearest point is no closer than another's farthest point cannot
                // win anywhere in the cell. The bound only shrinks for later entries; those
                // already listed stay, so palette order matters.
                if (d < t) {
                    list.push_back(int(i));
                    t = std::min(t, far);
                }
            }
            if (!list.empty()) break;
        }
        return list;
    };
    const int W = pic.width, H = pic.height;
    // One spare column on each side and one spare row below take the error passed over the edges,
    // so the writes need no bounds checks.
    std::vector<int> err(std::size_t((W + 2) * (H + 1) * 3), 0);
    auto E = [&](int x, int y, int c) -> int& { return err[std::size_t(((y * (W + 2)) + x + 1) * 3 + c)]; };
    std::vector<std::int32_t> out(std::size_t(W * H));
    for (int y = 0; y < H; ++y)
        for (int k = 0; k < W; ++k) {
            // Even rows run left to right and odd rows right to left; dir mirrors the error
            // weights to match.
            const int dir = y % 2 == 0 ? 1 : -1, x = dir == 1 ? k : W - 1 - k;
            int v[3];
            // Errors are kept in sixteenths, and the 8 rounds to the nearest value. A channel of
            // 100 with a carried 28 gives (1600 + 8 + 28) / 16 = 102.
            for (int c = 0; c < 3; ++c) v[c] = std::clamp((16 * pic.at(x, y)[c] + 8 + E(x, y, c)) / 16, 0, 255);
            int best = -1, bestD = 1 << 30;
            for (int i : candidates(v[0] * 10 / 256, v[1] * 10 / 256, v[2] * 10 / 256)) {
                int d = 0;
                for (int c = 0; c < 3; ++c)
                    d += (v[c] - pal[std::size_t(i)].source[c]) * (v[c] - pal[std::size_t(i)].source[c]);
                // A strict comparison leaves ties with the earlier entry, so the fixed red and
                // black win over equal colours from the quantizer.
                if (d < bestD) bestD = d, best = i;
            }
            out[std::size_t(y * W + x)] = best;
            for (int c = 0; c < 3; ++c) {
                // Entry 0 passes nothing on, whatever the difference was; other errors are limited
                // to 128 either way.
                const int e = best == 0 ? 0 : std::clamp(v[c] - pal[std::size_t(best)].source[c], -128, 128);
                // The shares 7, 3, 5 and 1 add up to 16, so the whole error is handed on. Both x
                // offsets follow the direction of the row.
                E(x + dir, y, c) += 7 * e;
                E(x - dir, y + 1, c) += 3 * e;
                E(x, y + 1, c) += 5 * e;
                E(x + dir, y + 1, c) += e;
            }
        }
    return out;
}

TEST(PalettePreview, IndexingAgreesWithAPlainReimplementation) {
    ColorState colour;
    // Pure red and black in every picture (colours that tie with the fixed
    // entries); the last with a full palette over many candidate cells.
    for (auto [w, h, colours, seed] :
         {std::tuple{23, 17, 40, 1u}, {50, 31, 200, 2u}, {9, 40, 8, 3u}, {120, 90, 2000, 4u}}) {
        PreviewState p;
        ColourPicture pic = RandomPicture(w, h, seed);
        for (int x = 0; x < w; x += 7) {
            pic.at(x, 0)[0] = 255, pic.at(x, 0)[1] = pic.at(x, 0)[2] = 0;
            pic.at(x, h - 1)[0] = pic.at(x, h - 1)[1] = pic.at(x, h - 1)[2] = 0;
        }
        BuildPreview(p, colour, pic, colours);
        // The reference works on the picture at its full size, so these pictures must be small
        // enough not to be resampled.
        EXPECT_EQ(p.indices, ReferenceIndices(p.palette, pic)) << w << "x" << h;
    }
    PreviewState photo;
    const ColourPicture pic = PhotoLikePicture(64, 48);
    BuildPreview(photo, colour, pic, 1000);
    EXPECT_EQ(photo.indices, ReferenceIndices(photo.palette, pic));
}

TEST(PalettePreview, PureRedIndexesToEntryZeroAndPassesNoError) {
    // A red column between greys: red takes entry 0 (before the quantizer's
    // own red) and the greys index exactly as if the red pixels carried no
    // error: as a grey picture whose red pixels are replaced by their entry.
    ColorState colour;
    ColourPicture pic = PhotoLikePicture(30, 20);
    for (int y = 0; y < pic.height; ++y) {
        std::uint8_t* q = pic.at(10, y);
        q[0] = 255, q[1] = 0, q[2] = 0;
    }
    PreviewState p;
    BuildPreview(p, colour, pic, 300);
    for (int y = 0; y < pic.height; ++y) EXPECT_EQ(p.indices[std::size_t(y * 30 + 10)], 0) << y;
    EXPECT_EQ(p.indices, ReferenceIndices(p.palette, pic));
    // The search skips the two fixed entries. Finding a second red proves that entry 0 won a tie
    // and was not simply the only red there.
    const bool quantizerHasRed = std::any_of(p.palette.begin() + 2, p.palette.end(), [](const PreviewPaletteEntry& e) {
        return e.source[0] == 255 && e.source[1] == 0 && e.source[2] == 0;
    });
    EXPECT_TRUE(quantizerHasRed);
    ColourPicture allRed(5, 4);
    // Only the red byte is set; green and blue stay zero.
    for (std::size_t i = 0; i < allRed.pixels.size(); i += 3) allRed.pixels[i] = 255;
    BuildPreview(p, colour, allRed, 10);
    EXPECT_TRUE(std::all_of(p.indices.begin(), p.indices.end(), [](std::int32_t i) { return i == 0; }));
}

TEST(PalettePreview, RenderSamplesRowsAndColumnsAndNeedsAPicture) {
    PreviewState p;
    EXPECT_FALSE(RenderPreview(p, 0, 0).has_value());
    // Palette entry i shows grey i; the index of pixel (x, y) is y * 10 + x.
    p.width = 10;
    p.height = 3;
    for (int i = 0; i < 30; ++i) {
        PreviewPaletteEntry e;
        e.display[0] = e.display[1] = e.display[2] = std::uint8_t(i);
        p.palette.push_back(e);
        p.indices.push_back(i);
    }
    // Zero for both sizes asks for the preview's own size.
    const auto own = RenderPreview(p, 0, 0);
    ASSERT_TRUE(own);
    EXPECT_EQ(std::make_pair(own->width, own->height), std::make_pair(10, 3));
    // Rows (H - 1) * 2r / (2h - 1) = 0, 0, 1 and columns 9 * 2i / 19.
    const int rows[] = {0, 0, 1};
    // The output does not copy the picture even at its own size: the last column reads 18 * 9 / 19
    // = 8, and the last row reads row 1.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(own->at(x, y)[0], rows[y] * 10 + 18 * x / 19) << x << "," << y;
    const auto narrow = RenderPreview(p, 1, 3);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(narrow->at(0, y)[1], rows[y] * 10);
    // Enlarging uses the same rule with 20 columns: the last reads 342 / 39 = 8.
    const auto big = RenderPreview(p, 20, 1);
    EXPECT_EQ(big->at(19, 0)[2], 9 * 38 / 39);
}

TEST(PalettePreview, SourcePictureIsEveryPixelsOwnEntry) {
    PreviewState p;
    EXPECT_FALSE(RenderPreviewSource(p).has_value());
    p.width = 3;
    p.height = 2;
    // The indices run backwards, so pixel i uses entry 5 - i, and taking entries in pixel order
    // would fail.
    for (int i = 0; i < 6; ++i) {
        PreviewPaletteEntry e;
        e.source[0] = std::uint8_t(10 * i);
        e.display[0] = 255;  // the source colours are taken, not the display's
        p.palette.push_back(e);
        p.indices.push_back(5 - i);
    }
    const auto source = RenderPreviewSource(p);
    ASSERT_TRUE(source);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(source->pixels[std::size_t(i) * 3], 10 * (5 - i)) << i;
}

TEST(PalettePreview, WhiteMapsToLabWhiteAndThePictureToLabToo) {
    ColourCore core;
    core.gamut.printer = test::SphereGrid(400);  // nothing is compressed
    PreviewState p;
    ColourPicture white(4, 3);
    std::fill(white.pixels.begin(), white.pixels.end(), 255);
    BuildPreview(p, core.colour, white, 10);
    // A copy for checking afterwards that rendering left the display white as it was.
    const ColorState before = core.colour;
    const auto lab = RenderMappedLab(p, core, core.gma.working);
    ASSERT_TRUE(lab);
    for (std::size_t i = 0; i < lab->pixels.size(); i += 3) {
        // L fills 0 to 255, while a and b are stored with 128 as their zero, so white is 255, 128,
        // 128.
        EXPECT_EQ(lab->pixels[i], 255);
        EXPECT_EQ(lab->pixels[i + 1], 128);
        EXPECT_EQ(lab->pixels[i + 2], 128);
    }
    EXPECT_EQ(core.colour.display.labWhite.y, before.display.labWhite.y);
    ColourPicture pair(2, 1);
    // Only the first pixel becomes white; the second stays black and gives L = 0 with neutral a
    // and b.
    std::fill(pair.pixels.begin(), pair.pixels.begin() + 3, 255);
    const ColourPicture l = PictureToLab(core.colour, pair);
    EXPECT_EQ(std::vector<int>(l.pixels.begin(), l.pixels.end()), (std::vector<int>{255, 128, 128, 0, 128, 128}));
    PreviewState none;
    EXPECT_FALSE(RenderMappedLab(none, core, core.gma.working).has_value());
}

TEST(PalettePreview, RemapShowsTheMappingAndResetShowsThePicture) {
    ColourCore core;
    PreviewState p;
    BuildPreview(p, core.colour, PhotoLikePicture(40, 30), 100);
    RemapPreviewPalette(p, core);
    // Remapping and resetting write the same display bytes, so the mapped ones are copied before
    // the reset replaces them.
    std::vector<std::uint8_t> mapped;
    for (const auto& e : p.palette) mapped.insert(mapped.end(), e.display, e.display + 3);
    ResetPreviewPalette(p, core.colour);
    for (const auto& e : p.palette) {
        // Resetting puts the source colour back as the mapped one and derives the display colour
        // from it.
        EXPECT_EQ(e.mappedJab.J, e.sourceJab.J);
        const Rgb d = JAB_To_CalibratedRGB(core.colour, e.sourceJab);
        EXPECT_EQ(e.display[0], d.r);
    }
    // The load-time printer gamut is small: the mapping changes colours.
    std::vector<std::uint8_t> reset;
    for (const auto& e : p.palette) reset.insert(reset.end(), e.display, e.display + 3);
    EXPECT_NE(mapped, reset);
    PreviewState empty;
    // Remapping an empty preview does nothing and adds no entries.
    RemapPreviewPalette(empty, core);
    EXPECT_TRUE(empty.palette.empty());
}

}  // namespace
}  // namespace nj4
