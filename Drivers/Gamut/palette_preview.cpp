/*
 * Reduces a picture to a limited palette and recolours it by changing palette entries only.
 * BuildPreview empties the state, builds the palette and then dithers the picture into palette
 * indices, an order it needs because the indices refer to the palette. An entry keeps its source
 * colour beside a mapped one and the bytes to display. RemapPreviewPalette and ResetPreviewPalette
 * rewrite the latter two from the source and leave the indices alone, so their cost depends on the
 * palette, not on the picture. The render functions turn indices back into pixels.
 */
#include "Drivers/Gamut/palette_preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Drivers/Gamut/color_quantizer.h"

namespace nj4 {
namespace {

constexpr int kQuantizerDepth = 6;
constexpr int kCellsPerAxis = 10;
constexpr int kCellCount = kCellsPerAxis * kCellsPerAxis * kCellsPerAxis;
constexpr int kCandidateThreshold = 1875;
// Serves twice: as the weight of one whole target pixel in spans() and as the number of byte
// values that the cells divide.
constexpr int kWeightUnit = 256;
constexpr int kMaxError = 128;
constexpr double kLabScale = 2.55;
constexpr int kLabOffset = 128;

// Neighbouring cells share a bound: cell 3 runs from 76 to 102 and cell 4 starts at 102. The last
// cell ends at 256.
int cellLow(int c) { return kWeightUnit * c / kCellsPerAxis; }
int cellHigh(int c) { return kWeightUnit * (c + 1) / kCellsPerAxis; }

int squared(int v) { return v * v; }

int distanceToRange(int v, int lo, int hi) { return v < lo ? lo - v : v > hi ? v - hi : 0; }

std::uint8_t labByte(double v) { return std::uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

// The samples of RenderPreview: target i of n takes source (size - 1) * 2i / (2n - 1).
std::vector<int> sampleColumns(int size, int n) {
    std::vector<int> out(static_cast<std::size_t>(n));
    // Since 2i is below 2n - 1, the result stays under size. With size 100 and n 50 the samples
    // are 0, 2, 4 up to 98. The product is 64-bit because it can outgrow an int.
    for (int i = 0; i < n; ++i) out[std::size_t(i)] = int(std::int64_t(size - 1) * 2 * i / (2 * std::int64_t(n) - 1));
    return out;
}

// For every source index 0..from-1, the target cells it covers with their
// weights in 1/256 of a target pixel.
struct Span {
    int target;
    int weight;
};
std::vector<std::vector<Span>> spans(int from, int to) {
    std::vector<std::vector<Span>> out(static_cast<std::size_t>(from));
    for (int i = 0; i < from; ++i) {
        // Source pixel i covers x0..x1 on an axis where a target pixel is 256 long. For 3 pixels
        // onto 2, pixel 1 covers 170..341 and is split into 86 for target 0 and 85 for target 1.
        // Each x1 is computed like the next pixel's x0, so no part is lost or counted twice.
        std::int64_t x0 = std::int64_t(to) * kWeightUnit * i / from;
        const std::int64_t x1 = std::int64_t(to) * kWeightUnit * (i + 1) / from;
        while (x0 < x1) {
            const std::int64_t cellEnd = (x0 / kWeightUnit + 1) * kWeightUnit;
            const std::int64_t end = std::min(cellEnd, x1);
            out[std::size_t(i)].push_back({int(x0 / kWeightUnit), int(end - x0)});
            x0 = end;
        }
    }
    return out;
}

}  // namespace

void FitPreviewSize(int w, int h, int maxW, int maxH, int& outW, int& outH) {
    outW = w;
    outH = h;
    if (w <= maxW && h <= maxH) return;
    // The smaller ratio governs both sides: 4000x3000 into 800x800 gives 0.2 and so 800x600. A
    // side that rounds to 0 is raised to 1.
    const float s = std::min(float(maxW) / float(w), float(maxH) / float(h));
    outW = std::max(1, int(std::nearbyint(float(w) * s)));
    outH = std::max(1, int(std::nearbyint(float(h) * s)));
}

ColourPicture ResamplePicture(const ColourPicture& picture, int w, int h) {
    ColourPicture out(w, h);
    if (out.empty() || picture.empty()) return out;
    const auto columns = spans(picture.width, w);
    const auto rows = spans(picture.height, h);
    const std::size_t n = std::size_t(w) * std::size_t(h);
    // The starting weight 1 with sum 255 makes up for the truncating division. A plain area of
    // value v at equal size gives (255 + 65536 v) / 65537, which is v plus (255 - v) / 65537 and
    // truncates to v exactly.
    std::vector<std::int64_t> sums(n * 3, 255), weights(n, 1);
    // The weights are a column part times a row part, so each source row is
    // first summed into target columns, then added to the target rows it
    // covers: the same integer sums with far fewer products.
    std::vector<std::int64_t> rowSums(std::size_t(w) * 3);
    std::vector<std::int64_t> columnWeights(std::size_t(w), 0);
    for (const auto& parts : columns)
        for (const Span& col : parts) columnWeights[std::size_t(col.target)] += col.weight;
    for (int y = 0; y < picture.height; ++y) {
        std::fill(rowSums.begin(), rowSums.end(), 0);
        const std::uint8_t* p = picture.at(0, y);
        for (int x = 0; x < picture.width; ++x, p += 3)
            for (const Span& col : columns[std::size_t(x)]) {
                std::int64_t* t = &rowSums[std::size_t(col.target) * 3];
                t[0] += std::int64_t(col.weight) * p[0];
                t[1] += std::int64_t(col.weight) * p[1];
                t[2] += std::int64_t(col.weight) * p[2];
            }
        for (const Span& row : rows[std::size_t(y)]) {
            const std::size_t first = std::size_t(row.target) * std::size_t(w);
            for (std::size_t tx = 0; tx < std::size_t(w); ++tx) {
                weights[first + tx] += std::int64_t(row.weight) * columnWeights[tx];
                for (std::size_t c = 0; c < 3; ++c) sums[(first + tx) * 3 + c] += row.weight * rowSums[tx * 3 + c];
            }
        }
    }
    for (std::size_t t = 0; t < n; ++t)
        for (int c = 0; c < 3; ++c)
            out.pixels[t * 3 + std::size_t(c)] = std::uint8_t(sums[t * 3 + std::size_t(c)] / weights[t]);
    return out;
}

void SetPreviewImage(PreviewState& p, const ColorState& colour, const ColourPicture& picture, int maxW, int maxH) {
    int w = 0, h = 0;
    FitPreviewSize(picture.width, picture.height, maxW, maxH, w, h);
    BuildPreview(p, colour, ResamplePicture(picture, w, h), p.PaletteSize);
}

void BuildPreview(PreviewState& p, const ColorState& colour, const ColourPicture& picture, int colours) {
    ClearPreview(p);
    BuildPreviewPalette(p, colour, picture, colours == 0 ? kMinPaletteSize : colours);
    IndexPreviewImage(p, picture);
}

void ClearPreview(PreviewState& p) {
    p.palette.clear();
    p.indices.clear();
    p.width = p.height = 0;
}

void BuildPreviewPalette(PreviewState& p, const ColorState& colour, const ColourPicture& picture, int n) {
    TColorQuantizer quantizer(n, kQuantizerDepth);
    quantizer.AddPicture(picture);
    const std::vector<QuantizerColor> colours = quantizer.GetPalette();
    p.palette.assign(colours.size() + kFixedPaletteEntries, {});
    p.palette[0].source[0] = 255;  // entry 0 pure red, entry 1 black
    for (std::size_t i = 0; i < colours.size(); ++i) {
        std::uint8_t* s = p.palette[i + kFixedPaletteEntries].source;
        s[0] = colours[i].red;
        s[1] = colours[i].green;
        s[2] = colours[i].blue;
    }
    for (std::size_t i = 0; i < p.palette.size(); ++i) {
        PreviewPaletteEntry& e = p.palette[i];
        // The index equals the position, and the search returns it for use as a subscript, so
        // entries must not be reordered afterwards.
        e.Index = std::int32_t(i);
        e.sourceJab = RGB_To_JAB(colour, e.source[0], e.source[1], e.source[2]);
        e.mappedJab = e.sourceJab;
        std::copy(e.source, e.source + 3, e.display);
    }
}

// Lists, per cell of the RGB cube, the entries that may be nearest to a colour in it. An entry
// joins when its distance to the cell is below t, and t shrinks to the smallest farthest distance
// met so far. The order of the palette therefore affects which entries are listed.
std::vector<std::vector<std::int32_t>> PreviewCandidateCells(const std::vector<PreviewPaletteEntry>& palette) {
    std::vector<std::vector<std::int32_t>> cells(kCellCount);
    for (int cr = 0; cr < kCellsPerAxis; ++cr)
        for (int cg = 0; cg < kCellsPerAxis; ++cg)
            for (int cb = 0; cb < kCellsPerAxis; ++cb) {
                const int cell[3] = {cr, cg, cb};
                auto& list = cells[std::size_t((cr * kCellsPerAxis + cg) * kCellsPerAxis + cb)];
                // The first pass takes squared distances below 1875 only. When it finds nothing,
                // the second starts without a limit, so a palette with at least one entry gives no
                // empty list, which nearest() depends on.
                for (bool unlimited : {false, true}) {
                    int t = unlimited ? std::numeric_limits<int>::max() : kCandidateThreshold;
                    for (const PreviewPaletteEntry& e : palette) {
                        int d = 0, farthest = 0;
                        for (int a = 0; a < 3; ++a) {
                            const int lo = cellLow(cell[a]), hi = cellHigh(cell[a]);
                            d += squared(distanceToRange(e.source[a], lo, hi));
                            farthest += std::max(squared(e.source[a] - lo), squared(e.source[a] - hi));
                        }
                        if (d < t) {
                            list.push_back(e.Index);
                            t = std::min(t, farthest);
                        }
                    }
                    if (!list.empty()) break;
                }
            }
    return cells;
}

namespace {

// The nearest-entry search of the indexing, cut finer than the candidate
// cells: every cell is split per axis at the multiples of kSubCellSize, and
// each piece keeps only those entries of its cell's list that can be the
// nearest (or a tie) for some colour inside it: the entries whose distance
// to the piece is at most the smallest farthest distance of any entry. The
// kept entries stay in list order, so the first nearest entry of the piece's
// list is the first nearest entry of the cell's list. Pieces are made the
// first time a pixel falls into them.
constexpr int kSubCellShift = 3;  // pieces of at most 8 values a side

struct AxisPieces {
    std::array<std::uint8_t, 256> piece{};  // value -> piece
    std::vector<int> lo, hi, cell;          // the values a piece holds and its cell
};

AxisPieces MakeAxisPieces() {
    AxisPieces a;
    int lastKey = -1;
    for (int v = 0; v < 256; ++v) {
        const int cell = v * kCellsPerAxis / kWeightUnit;
        // The cell is below 10, so the key changes exactly when the multiple of 8 or the cell
        // changes. Values 24 and 25 form one piece and 26..31 the next, because cell 1 starts at
        // 26. In all an axis has 40 pieces.
        const int key = (v >> kSubCellShift) * kCellsPerAxis + cell;
        if (key != lastKey) {
            a.lo.push_back(v);
            a.hi.push_back(v);
            a.cell.push_back(cell);
            lastKey = key;
        }
        a.hi.back() = v;
        a.piece[std::size_t(v)] = std::uint8_t(a.lo.size() - 1);
    }
    return a;
}

struct PieceEntry {
    std::uint8_t r, g, b;
    std::int32_t index;
};
// Where a piece's entries start in the pool and how many; count < 0: not made.
struct PieceSpan {
    std::int32_t start = 0, count = -1;
};

// Finds the nearest palette entry for a colour and caches the short lists it needs. It keeps a
// reference to the palette, which must outlive it and stay unchanged while it is in use.
class NearestEntries {
public:
    explicit NearestEntries(const std::vector<PreviewPaletteEntry>& palette)
        : palette_(palette), cells_(PreviewCandidateCells(palette)) {
        const std::size_t n = axis_.lo.size();
        pieces_.assign(n * n * n, {});
    }

    // The first entry of v's cell list nearest to v by squared RGB distance.
    std::int32_t nearest(const int v[3]) {
        // The components must lie in 0..255, since they are used as subscripts.
        const std::size_t n = axis_.lo.size();
        const std::size_t pr = axis_.piece[std::size_t(v[0])], pg = axis_.piece[std::size_t(v[1])],
                          pb = axis_.piece[std::size_t(v[2])];
        const std::size_t piece = (pr * n + pg) * n + pb;
        if (pieces_[piece].count < 0) make(piece, pr, pg, pb);
        // Taken after make(), which may move the pool when it grows. The list has at least one
        // entry, so the first is read unchecked.
        const PieceEntry* e = entries_.data() + pieces_[piece].start;
        const PieceEntry* end = e + pieces_[piece].count;
        std::int32_t best = e->index;
        int bestDistance = distance(*e, v);
        for (++e; e < end; ++e) {
            const int d = distance(*e, v);
            if (d < bestDistance) {
                bestDistance = d;
                best = e->index;
            }
        }
        return best;
    }

private:
    static int distance(const PieceEntry& e, const int v[3]) {
        return squared(v[0] - e.r) + squared(v[1] - e.g) + squared(v[2] - e.b);
    }

    void make(std::size_t piece, std::size_t pr, std::size_t pg, std::size_t pb) {
        const std::size_t axes[3] = {pr, pg, pb};
        int lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            lo[a] = axis_.lo[axes[a]];
            hi[a] = axis_.hi[axes[a]];
        }
        const auto& list =
            cells_[std::size_t((axis_.cell[pr] * kCellsPerAxis + axis_.cell[pg]) * kCellsPerAxis + axis_.cell[pb])];
        auto nearestAndFarthest = [&](std::int32_t i, int& near, int& far) {
            const std::uint8_t* c = palette_[std::size_t(i)].source;
            near = far = 0;
            for (int a = 0; a < 3; ++a) {
                near += squared(distanceToRange(c[a], lo[a], hi[a]));
                far += std::max(squared(c[a] - lo[a]), squared(c[a] - hi[a]));
            }
        };
        // The smallest farthest distance: the entry that sets it is at least that near to every
        // colour of the piece.
        int reach = std::numeric_limits<int>::max();
        for (std::int32_t i : list) {
            int near = 0, far = 0;
            nearestAndFarthest(i, near, far);
            reach = std::min(reach, far);
        }
        const std::int32_t start = std::int32_t(entries_.size());
        for (std::int32_t i : list) {
            int near = 0, far = 0;
            nearestAndFarthest(i, near, far);
            // Take a piece of 0..7 on each axis where black, with near 0 and far 147, sets reach.
            // An entry (20, 0, 0) has near 169 and is dropped, while (19, 0, 0) with 144 stays.
            // Equality stays so that ties are settled as in the full list. The entry that set
            // reach is kept too, as its near cannot exceed its far.
            if (near > reach) continue;
            const std::uint8_t* c = palette_[std::size_t(i)].source;
            entries_.push_back({c[0], c[1], c[2], i});
        }
        pieces_[piece] = {start, std::int32_t(entries_.size()) - start};
    }

    const std::vector<PreviewPaletteEntry>& palette_;
    const std::vector<std::vector<std::int32_t>> cells_;
    const AxisPieces axis_ = MakeAxisPieces();
    std::vector<PieceSpan> pieces_;
    std::vector<PieceEntry> entries_;
};

}  // namespace

void IndexPreviewImage(PreviewState& p, const ColourPicture& picture) {
    p.width = picture.width;
    p.height = picture.height;
    p.indices.assign(std::size_t(p.width) * std::size_t(p.height), 0);
    if (p.palette.empty() || picture.empty()) return;
    NearestEntries nearest(p.palette);
    // Error triples in 1/16 units, one slot per pixel plus a margin each side.
    const std::size_t slots = std::size_t(p.width) + 2;
    std::vector<std::array<int, 3>> current(slots), next(slots);
    for (int y = 0; y < p.height; ++y) {
        // Rows run alternately left to right and right to left, and step mirrors the error shares
        // to match.
        const bool forward = y % 2 == 0;
        const int step = forward ? 1 : -1;
        for (int k = 0; k < p.width; ++k) {
            const int x = forward ? k : p.width - 1 - k;
            const std::size_t s = std::size_t(x) + 1;
            const std::uint8_t* src = picture.at(x, y);
            int v[3];
            // The 8 rounds to the nearest whole value: 100 with a carried error of 56 gives 1664 /
            // 16 = 104. The clamp keeps v valid as a subscript for the search.
            for (int c = 0; c < 3; ++c) v[c] = std::clamp((16 * src[c] + 8 + current[s][std::size_t(c)]) / 16, 0, 255);
            const std::int32_t best = nearest.nearest(v);
            p.indices[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = best;
            const std::uint8_t* e = p.palette[std::size_t(best)].source;
            for (int c = 0; c < 3; ++c) {
                // A pixel given the pure red entry 0 passes no error on.
                const int err = best == 0 ? 0 : std::clamp(v[c] - e[c], -kMaxError, kMaxError);
                const std::size_t cc = std::size_t(c);
                // The shares 7, 3, 5 and 1 add up to 16, so the full error is handed on in 1/16
                // units: an error of 8 becomes 56, 24, 40 and 8. At a row's ends some shares land
                // in the margin slots, which no pixel reads.
                current[std::size_t(std::ptrdiff_t(s) + step)][cc] += 7 * err;
                next[std::size_t(std::ptrdiff_t(s) - step)][cc] += 3 * err;
                next[s][cc] += 5 * err;
                next[std::size_t(std::ptrdiff_t(s) + step)][cc] += err;
            }
        }
        std::swap(current, next);
        // After the swap next holds the errors of the row just done; left there, they would be
        // added again two rows later.
        std::fill(next.begin(), next.end(), std::array<int, 3>{});
    }
}

void RemapPreviewPalette(PreviewState& p, ColourCore& core) {
    if (p.palette.empty()) return;
    AdjustSourceGamut(core.gma, core.gamut);
    for (PreviewPaletteEntry& e : p.palette) {
        // Starting from sourceJab makes repeated calls independent of each other; mapping
        // mappedJab again would pile one mapping on another.
        e.mappedJab = e.sourceJab;
        ApplyGma(core.gma, core.gamut, e.mappedJab);
        const Rgb d = JAB_To_CalibratedRGB(core.colour, e.mappedJab);
        e.display[0] = std::uint8_t(d.r);
        e.display[1] = std::uint8_t(d.g);
        e.display[2] = std::uint8_t(d.b);
    }
}

// Leaves out the gamut mapping but still converts through the calibrated display, so the bytes can
// differ from the plain source colour that BuildPreviewPalette put there.
void ResetPreviewPalette(PreviewState& p, ColorState& colour) {
    for (PreviewPaletteEntry& e : p.palette) {
        e.mappedJab = e.sourceJab;
        const Rgb d = JAB_To_CalibratedRGB(colour, e.mappedJab);
        e.display[0] = std::uint8_t(d.r);
        e.display[1] = std::uint8_t(d.g);
        e.display[2] = std::uint8_t(d.b);
    }
}

namespace {

// Each sampled pixel's palette entry through `bytes` (entry -> three bytes).
template <class Bytes>
ColourPicture renderSampled(const PreviewState& p, int w, int h, Bytes bytes) {
    ColourPicture out(w, h);
    const std::vector<int> columns = sampleColumns(p.width, w), rows = sampleColumns(p.height, h);
    for (int y = 0; y < h; ++y) {
        const std::int32_t* row = &p.indices[std::size_t(rows[std::size_t(y)]) * std::size_t(p.width)];
        for (int x = 0; x < w; ++x) bytes(p.palette[std::size_t(row[columns[std::size_t(x)]])], out.at(x, y));
    }
    return out;
}

}  // namespace

std::optional<ColourPicture> RenderPreview(const PreviewState& p, int w, int h) {
    if (!p.hasPicture()) return std::nullopt;
    return renderSampled(
        p, w == 0 ? p.width : w, h == 0 ? p.height : h,
        [](const PreviewPaletteEntry& e, std::uint8_t* out) { std::copy(e.display, e.display + 3, out); });
}

std::optional<ColourPicture> RenderPreviewSource(const PreviewState& p) {
    if (!p.hasPicture()) return std::nullopt;
    ColourPicture out(p.width, p.height);
    // Goes through the indices one to one rather than through sampleColumns, and takes the source
    // colour, so no remap shows in the result.
    for (std::size_t i = 0; i < p.indices.size() && i * 3 < out.pixels.size(); ++i) {
        const PreviewPaletteEntry& e = p.palette[std::size_t(p.indices[i])];
        std::copy(e.source, e.source + 3, &out.pixels[i * 3]);
    }
    return out;
}

std::optional<ColourPicture> RenderMappedLab(PreviewState& p, ColourCore& core, const GmaSettings& g) {
    if (!p.hasPicture()) return std::nullopt;
    // The working settings and the remapped palette outlast the call; only core.colour is
    // restored.
    core.gma.working = g;
    RemapPreviewPalette(p, core);
    // Saved after the remap, which must still see the display's own white. The whole state is
    // copied because ResetViewingConditions is given all of it and can change more than labWhite.
    const ColorState saved = core.colour;
    core.colour.display.labWhite = core.colour.printWhite;
    ResetViewingConditions(core.colour);
    const ColorState& colour = core.colour;
    ColourPicture out = renderSampled(p, p.width, p.height, [&](const PreviewPaletteEntry& e, std::uint8_t* o) {
        const Lab lab = JAB_To_LAB(colour, e.mappedJab);
        // L of 0..100 fills 0..255, while a and b are shifted by 128: L 40 and a -20 give 102 and
        // 108. Values beyond the byte range are cut to it.
        o[0] = labByte(lab.L * kLabScale);
        o[1] = labByte(std::nearbyint(lab.a) + kLabOffset);
        o[2] = labByte(std::nearbyint(lab.b) + kLabOffset);
    });
    core.colour = saved;
    return out;
}

ColourPicture PictureToLab(ColorState& colour, const ColourPicture& picture) {
    // The white is replaced in the caller's own state for the length of the loop, so colour cannot
    // be const.
    const Vec3 savedWhite = colour.display.labWhite;
    colour.display.labWhite = colour.display.rgbWhite;
    ColourPicture out(picture.width, picture.height);
    for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
        const std::uint8_t* s = &picture.pixels[i];
        const Lab lab = RGB_To_LAB(colour, s[0], s[1], s[2]);
        out.pixels[i] = labByte(lab.L * 255 / 100);
        out.pixels[i + 1] = labByte(std::nearbyint(lab.a) + kLabOffset);
        out.pixels[i + 2] = labByte(std::nearbyint(lab.b) + kLabOffset);
    }
    colour.display.labWhite = savedWhite;
    return out;
}

}  // namespace nj4
