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
constexpr int kWeightUnit = 256;
constexpr int kMaxError = 128;
constexpr double kLabScale = 2.55;
constexpr int kLabOffset = 128;

int cellLow(int c) { return kWeightUnit * c / kCellsPerAxis; }
int cellHigh(int c) { return kWeightUnit * (c + 1) / kCellsPerAxis; }

int squared(int v) { return v * v; }

int distanceToRange(int v, int lo, int hi) { return v < lo ? lo - v : v > hi ? v - hi : 0; }

std::uint8_t labByte(double v) { return std::uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

// The samples of RenderPreview: target i of n takes source (size - 1) * 2i / (2n - 1).
std::vector<int> sampleColumns(int size, int n) {
    std::vector<int> out(static_cast<std::size_t>(n));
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
    std::vector<std::int64_t> sums(n * 3, 255), weights(n, 1);
    for (int y = 0; y < picture.height; ++y)
        for (const Span& row : rows[std::size_t(y)])
            for (int x = 0; x < picture.width; ++x) {
                const std::uint8_t* p = picture.at(x, y);
                for (const Span& col : columns[std::size_t(x)]) {
                    const std::size_t t = std::size_t(row.target) * std::size_t(w) + std::size_t(col.target);
                    const std::int64_t weight = std::int64_t(row.weight) * col.weight;
                    weights[t] += weight;
                    for (int c = 0; c < 3; ++c) sums[t * 3 + std::size_t(c)] += weight * p[c];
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
        e.Index = std::int32_t(i);
        e.sourceJab = RGB_To_JAB(colour, e.source[0], e.source[1], e.source[2]);
        e.mappedJab = e.sourceJab;
        std::copy(e.source, e.source + 3, e.display);
    }
}

std::vector<std::vector<std::int32_t>> PreviewCandidateCells(const std::vector<PreviewPaletteEntry>& palette) {
    std::vector<std::vector<std::int32_t>> cells(kCellCount);
    for (int cr = 0; cr < kCellsPerAxis; ++cr)
        for (int cg = 0; cg < kCellsPerAxis; ++cg)
            for (int cb = 0; cb < kCellsPerAxis; ++cb) {
                const int cell[3] = {cr, cg, cb};
                auto& list = cells[std::size_t((cr * kCellsPerAxis + cg) * kCellsPerAxis + cb)];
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

void IndexPreviewImage(PreviewState& p, const ColourPicture& picture) {
    p.width = picture.width;
    p.height = picture.height;
    p.indices.assign(std::size_t(p.width) * std::size_t(p.height), 0);
    if (p.palette.empty() || picture.empty()) return;
    const auto cells = PreviewCandidateCells(p.palette);
    // Error triples in 1/16 units, one slot per pixel plus a margin each side.
    const std::size_t slots = std::size_t(p.width) + 2;
    std::vector<std::array<int, 3>> current(slots), next(slots);
    for (int y = 0; y < p.height; ++y) {
        const bool forward = y % 2 == 0;
        const int step = forward ? 1 : -1;
        for (int k = 0; k < p.width; ++k) {
            const int x = forward ? k : p.width - 1 - k;
            const std::size_t s = std::size_t(x) + 1;
            const std::uint8_t* src = picture.at(x, y);
            int v[3];
            for (int c = 0; c < 3; ++c) v[c] = std::clamp((16 * src[c] + 8 + current[s][std::size_t(c)]) / 16, 0, 255);
            const auto& list = cells[std::size_t(
                ((v[0] * kCellsPerAxis / kWeightUnit) * kCellsPerAxis + v[1] * kCellsPerAxis / kWeightUnit) *
                    kCellsPerAxis +
                v[2] * kCellsPerAxis / kWeightUnit)];
            std::int32_t best = list.front();
            int bestDistance = std::numeric_limits<int>::max();
            for (std::int32_t i : list) {
                const std::uint8_t* e = p.palette[std::size_t(i)].source;
                const int d = squared(v[0] - e[0]) + squared(v[1] - e[1]) + squared(v[2] - e[2]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            p.indices[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = best;
            const std::uint8_t* e = p.palette[std::size_t(best)].source;
            for (int c = 0; c < 3; ++c) {
                const int err = best == 0 ? 0 : std::clamp(v[c] - e[c], -kMaxError, kMaxError);
                const std::size_t cc = std::size_t(c);
                current[std::size_t(std::ptrdiff_t(s) + step)][cc] += 7 * err;
                next[std::size_t(std::ptrdiff_t(s) - step)][cc] += 3 * err;
                next[s][cc] += 5 * err;
                next[std::size_t(std::ptrdiff_t(s) + step)][cc] += err;
            }
        }
        std::swap(current, next);
        std::fill(next.begin(), next.end(), std::array<int, 3>{});
    }
}

void RemapPreviewPalette(PreviewState& p, ColourCore& core) {
    if (p.palette.empty()) return;
    AdjustSourceGamut(core.gma, core.gamut);
    for (PreviewPaletteEntry& e : p.palette) {
        e.mappedJab = e.sourceJab;
        ApplyGma(core.gma, core.gamut, e.mappedJab);
        const Rgb d = JAB_To_CalibratedRGB(core.colour, e.mappedJab);
        e.display[0] = std::uint8_t(d.r);
        e.display[1] = std::uint8_t(d.g);
        e.display[2] = std::uint8_t(d.b);
    }
}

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
    for (std::size_t i = 0; i < p.indices.size() && i * 3 < out.pixels.size(); ++i) {
        const PreviewPaletteEntry& e = p.palette[std::size_t(p.indices[i])];
        std::copy(e.source, e.source + 3, &out.pixels[i * 3]);
    }
    return out;
}

std::optional<ColourPicture> RenderMappedLab(PreviewState& p, ColourCore& core, const GmaSettings& g) {
    if (!p.hasPicture()) return std::nullopt;
    core.gma.working = g;
    RemapPreviewPalette(p, core);
    const ColorState saved = core.colour;
    core.colour.display.labWhite = core.colour.printWhite;
    ResetViewingConditions(core.colour);
    const ColorState& colour = core.colour;
    ColourPicture out = renderSampled(p, p.width, p.height, [&](const PreviewPaletteEntry& e, std::uint8_t* o) {
        const Lab lab = JAB_To_LAB(colour, e.mappedJab);
        o[0] = labByte(lab.L * kLabScale);
        o[1] = labByte(std::nearbyint(lab.a) + kLabOffset);
        o[2] = labByte(std::nearbyint(lab.b) + kLabOffset);
    });
    core.colour = saved;
    return out;
}

ColourPicture PictureToLab(ColorState& colour, const ColourPicture& picture) {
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
