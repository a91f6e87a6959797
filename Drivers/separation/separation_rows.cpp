#include "Drivers/separation/separation_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "Drivers/halftone/channel_rows.h"
#include "Drivers/separation/direct_inks.h"

namespace nj4 {

namespace {

constexpr int kQuantShift = 2;  // 256 values onto grid points 0..63
constexpr int kCarryMask = 3;   // the two bits the quantisation drops

void fillRows(std::array<std::vector<std::uint8_t>, kSeparationChannels>& rows, std::size_t bytes) {
    for (auto& row : rows) row.assign(bytes, kNoInkByte);
}

void previewSize(std::int32_t w, std::int32_t h, std::int32_t& pw, std::int32_t& ph) {
    pw = ph = 0;
    if (w <= 0 || h <= 0) return;
    const std::int64_t fitted = std::int64_t(w) * kPreviewMaxHeight / h;
    if (fitted > kPreviewMaxWidth) {
        pw = kPreviewMaxWidth;
        ph = static_cast<std::int32_t>(std::int64_t(h) * kPreviewMaxWidth / w);
    } else {
        pw = static_cast<std::int32_t>(fitted);
        ph = kPreviewMaxHeight;
    }
}

// x * (from - 1) / (to - 1) for x = first..last-1, stepped without division:
// the quotient grows by the whole step and by one more each time the
// remainder passes the denominator.
template <typename Fn>
void forEachNearest(std::int32_t from, std::int32_t to, std::int32_t first, std::int32_t last, Fn&& fn) {
    if (to == 1) {
        if (first <= 0 && last > 0) fn(0, 0);
        return;
    }
    const std::int64_t num = std::max(from - 1, 0);
    const std::int64_t den = to - 1;
    const std::int64_t step = num / den;
    const std::int64_t extra = num % den;
    std::int64_t q = first * num / den;
    std::int64_t r = first * num % den;
    for (std::int32_t x = first; x < last; ++x) {
        fn(x, static_cast<std::int32_t>(q));
        q += step;
        r += extra;
        if (r >= den) {
            ++q;
            r -= den;
        }
    }
}

template <typename Fn>
void forEachNearest(std::int32_t from, std::int32_t to, Fn&& fn) {
    forEachNearest(from, to, 0, to, std::forward<Fn>(fn));
}

// out[x] = in[x * (from - 1) / (to - 1)] for x = first..last-1, as
// forEachNearest gives it, writing nothing outside. An enlargement of three
// times or more fills each source pixel's run of outputs at once (below
// that, the runs are too short to pay): source pixel i covers the x from
// ceil(i * den / num) to ceil((i + 1) * den / num) - 1, and that end is
// stepped without division like the quotient above.
void copyNearest(const std::uint8_t* in, std::int32_t from, std::uint8_t* out, std::int32_t to, std::int32_t first,
                 std::int32_t last) {
    constexpr std::int64_t kRunsFrom = 3;
    const std::int64_t num = from - 1, den = to - 1;
    if (num <= 0 || num * kRunsFrom > den) {
        forEachNearest(from, to, first, last, [&](std::int32_t x, std::int32_t source) { out[x] = in[source]; });
        return;
    }
    constexpr std::int32_t kRunStore = 16;  // one store covers a run this long
    std::int64_t i = first * num / den;
    const std::int64_t b = (i + 1) * den + num - 1;
    std::int64_t end = b / num, rem = b % num;
    const std::int64_t step = den / num, extra = den % num;
    for (std::int32_t x = first; x < last;) {
        const auto stop = static_cast<std::int32_t>(std::min<std::int64_t>(end, last));
        // A longer store than the run is overwritten by the runs after it,
        // as long as it stays within the range.
        if (stop - x <= kRunStore && last - x >= kRunStore)
            std::memset(out + x, in[i], kRunStore);
        else
            std::memset(out + x, in[i], static_cast<std::size_t>(stop - x));
        x = stop;
        ++i;
        end += step;
        rem += extra;
        if (rem >= num) {
            ++end;
            rem -= num;
        }
    }
}

SeparatedRowPointers rowsOf(SeparationState& s) {
    SeparatedRowPointers out{};
    for (int n = 0; n < kSeparationChannels; ++n)
        out[n] = s.SeparationRows[n].empty() ? nullptr : s.SeparationRows[n].data();
    return out;
}

// The table lookup with the carries, for a fixed number of channels.
template <int N, bool Carry>
void separateThroughTables(const SeparationState& s, const SeparatedRowPointers& rows,
                           const std::uint8_t* __restrict a1, const std::uint8_t* __restrict a2,
                           const std::uint8_t* __restrict a3, std::int32_t count) {
    const std::uint8_t* __restrict table[N];
    std::uint8_t* __restrict out[N];
    for (int n = 0; n < N; ++n) {
        table[n] = s.SeparationTable[n].data();
        out[n] = rows[n];
    }
    int c1 = 0;
    int c2 = 0;
    int c3 = 0;
    for (std::int32_t x = 0; x < count; ++x) {
        int s1 = a1[x];
        int s2 = a2[x];
        int s3 = a3[x];
        if constexpr (Carry) {
            s1 = std::min(s1 + c1, 255);
            s2 = std::min(s2 + c2, 255);
            s3 = std::min(s3 + c3, 255);
            c1 = s1 & kCarryMask;
            c2 = s2 & kCarryMask;
            c3 = s3 & kCarryMask;
        }
        const std::size_t index = GridIndex(s1 >> kQuantShift, s2 >> kQuantShift, s3 >> kQuantShift);
        // Unrolled, so that the tables and rows stay in registers.
#pragma GCC unroll 8
        for (int n = 0; n < N; ++n) out[n][x] = table[n][index];
    }
}

void fillNoInk(const SeparationState& s, const SeparatedRowPointers& rows, std::int32_t count) {
    for (int n = 0; n < s.SeparationInks; ++n) std::fill_n(rows[n], count, kNoInkByte);
}

template <bool Carry>
void separateThroughTables(const SeparationState& s, const SeparatedRowPointers& rows, const std::uint8_t* a1,
                           const std::uint8_t* a2, const std::uint8_t* a3, std::int32_t count) {
    switch (s.SeparationInks) {
    case 4: separateThroughTables<4, Carry>(s, rows, a1, a2, a3, count); break;
    case 6: separateThroughTables<6, Carry>(s, rows, a1, a2, a3, count); break;
    case 8: separateThroughTables<8, Carry>(s, rows, a1, a2, a3, count); break;
    default: fillNoInk(s, rows, count); break;
    }
}

// Writes the eight channel values of one pixel as the direct-ink path does:
// 4, 6 or 8 channels, any other count sets every row to 255.
void storeChannels(SeparationState& s, std::int32_t x, const std::array<int, 8>& v) {
    const int inks = s.SeparationInks;
    const bool known = inks == 4 || inks == 6 || inks == 8;
    for (int n = 0; n < inks && n < kSeparationChannels; ++n)
        s.SeparationRows[n][x] = known ? static_cast<std::uint8_t>(v[n]) : kNoInkByte;
}

bool tablesReady(const SeparationState& s) {
    for (int n = 0; n < s.SeparationInks && n < kSeparationChannels; ++n) {
        if (s.SeparationTable[n].size() != kTableBytes) return false;
    }
    return true;
}

}  // namespace

void PrepareSeparationRows(SeparationState& s, std::int32_t sourceWidth, std::int32_t sourceHeight,
                           std::int32_t inkCount) {
    FreeSeparationRows(s);
    s.SourceWidth = std::max(sourceWidth, 0);
    s.SourceHeight = std::max(sourceHeight, 0);
    s.SeparationInks = std::clamp(inkCount, 0, kSeparationChannels);
    fillRows(s.SeparationRows, std::size_t(s.SourceWidth) + kRowSpareBytes);
    previewSize(s.SourceWidth, s.SourceHeight, s.PreviewWidth, s.PreviewHeight);
    fillRows(s.PreviewPlanes, std::size_t(s.PreviewWidth) * s.PreviewHeight + kRowSpareBytes);
    s.PreviewRow = -1;
}

void FreeSeparationRows(SeparationState& s) {
    for (auto& row : s.SeparationRows) std::vector<std::uint8_t>().swap(row);
    for (auto& plane : s.PreviewPlanes) std::vector<std::uint8_t>().swap(plane);
    s.SourceWidth = s.SourceHeight = s.SeparationInks = 0;
    s.PreviewWidth = s.PreviewHeight = 0;
    s.PreviewRow = -1;
}

namespace {

// Rec. 601 luma weights of red, green and blue in 1/256: white stays 255.
constexpr int kLumaRed = 77, kLumaGreen = 150, kLumaBlue = 29;
constexpr int kLumaShift = 8;

// The black row is the picture's lightness (0 = full ink); the other
// channels get no ink. Lab rows carry it in their L plane, RGB rows (planes
// blue, green, red) as the weighted sum.
void separateBlackFromLightness(const SeparationState& s, const SeparatedRowPointers& rows, const std::uint8_t* plane1,
                                const std::uint8_t* plane2, const std::uint8_t* plane3, std::int32_t count) {
    std::uint8_t* black = rows[0];
    if (s.InputType == kInputLab) {
        std::copy_n(plane1, count, black);
    } else {
        for (std::int32_t x = 0; x < count; ++x)
            black[x] = static_cast<std::uint8_t>(
                (kLumaBlue * plane1[x] + kLumaGreen * plane2[x] + kLumaRed * plane3[x] + (1 << (kLumaShift - 1))) >>
                kLumaShift);
    }
    for (int n = 1; n < s.SeparationInks; ++n) std::fill_n(rows[n], count, kNoInkByte);
}

}  // namespace

void SeparateRow(SeparationState& s, const std::uint8_t* plane1, const std::uint8_t* plane2, const std::uint8_t* plane3,
                 const std::uint8_t* codePlane, std::int32_t count) {
    count = std::clamp(count, 0, s.SourceWidth);
    if (count == 0 || s.SeparationRows[0].empty()) return;
    if (s.InputType == kInputDirectInk) {
        std::array<int, 8> v{};
        for (std::int32_t x = 0; x < count; ++x) {
            int p1 = plane1[x], p2 = plane2[x], p3 = plane3[x], p4 = codePlane ? codePlane[x] : 0;
            int o5 = 0, o6 = 0, o7 = 0, o8 = 0;
            SeparateDirectInks(s.inks, p1, p2, p3, p4, o5, o6, o7, o8);
            v = {p4, p1, p2, p3, o5, o6, o7, o8};
            storeChannels(s, x, v);
        }
        return;
    }
    SeparateRowInto(s, rowsOf(s), plane1, plane2, plane3, count);
}

bool SeparatesAnywhere(const SeparationState& s) {
    return s.InputType != kInputDirectInk && !s.SeparationRows[0].empty();
}

void SeparateRowInto(const SeparationState& s, const SeparatedRowPointers& rows, const std::uint8_t* plane1,
                     const std::uint8_t* plane2, const std::uint8_t* plane3, std::int32_t count) {
    count = std::clamp(count, 0, s.SourceWidth);
    if (count == 0) return;
    if (s.BlackFromLightness) {
        separateBlackFromLightness(s, rows, plane1, plane2, plane3, count);
        return;
    }
    if (!tablesReady(s)) {
        fillNoInk(s, rows, count);
        return;
    }
    if (s.InputType == kInputLab)
        separateThroughTables<false>(s, rows, plane1, plane2, plane3, count);
    else
        separateThroughTables<true>(s, rows, plane3, plane2, plane1, count);  // the host's planes are B, G, R
}

void SeparateInkBitmapRow(SeparationState& s, const std::uint8_t* pixels1, const std::uint8_t* pixels2,
                          std::int32_t count) {
    count = std::clamp(count, 0, s.SourceWidth);
    if (s.SeparationRows[0].empty()) return;
    for (std::int32_t x = 0; x < count; ++x) {
        const std::uint8_t* a = pixels1 + 3 * x;
        const std::uint8_t* b = pixels2 + 3 * x;
        int K = a[0], C = a[1], M = a[2], Y = b[0], e4 = b[1], e5 = b[2], e6 = 0, e7 = 0;
        s.inks.generateBlack(C, M, Y, K);
        s.inks.limitTotalInk(C, M, Y, K, e4, e5);
        for (int* v : {&C, &M, &Y, &K, &e4, &e5, &e6, &e7}) *v = kNoInkByte - *v;
        s.inks.applyInkCurves(C, M, Y, K, e4, e5, e6, e7);
        storeChannels(s, x, {K, C, M, Y, e4, e5, e6, e7});
    }
}

void ScaleRowNearest(const std::uint8_t* in, std::int32_t inWidth, std::uint8_t* out, std::int32_t outWidth) {
    copyNearest(in, inWidth, out, outWidth, 0, outWidth);
}

void ScaleSeparatedRange(const SeparationState& s, int channel, const std::uint8_t* separated, std::uint8_t* out,
                         std::int32_t width, std::int32_t first, std::int32_t last) {
    const int inks = s.SeparationInks;
    const bool copies = (inks == 4 || inks == 6 || inks == 8) && width > 0 && s.SourceWidth > 0;
    first = std::max(first, 0);
    last = std::min(last, width);
    if (first >= last) return;
    if (!copies || channel >= inks)
        std::fill(out + first, out + last, kNoInkByte);
    else if (s.SourceWidth == width)  // 1:1, the scale of most jobs
        std::copy(separated + first, separated + last, out + first);
    else
        copyNearest(separated, s.SourceWidth, out, width, first, last);
}

void ScaleRowToEngine(const SeparationState& s, ChannelRows& rows) {
    for (int n = 0; n < rows.ChannelCount && n < kSeparationChannels; ++n)
        if (rows.Rows[n])
            ScaleSeparatedRange(s, n, s.SeparationRows[n].data(), rows.Rows[n], rows.Width, 0, rows.Width);
}

void AdoptSeparatedRows(SeparationState& s, const SeparatedRowPointers& rows) {
    for (int n = 0; n < s.SeparationInks; ++n)
        if (rows[n] && !s.SeparationRows[n].empty()) std::copy_n(rows[n], s.SourceWidth, s.SeparationRows[n].begin());
}

bool UpdatePreviewRow(SeparationState& s, std::int32_t r) {
    const std::int64_t pw = s.PreviewWidth;
    if (r < 0 || pw * s.PreviewHeight < (std::int64_t(r) + 1) * pw || s.PreviewPlanes[0].empty()) return false;
    for (int n = 0; n < s.SeparationInks; ++n) {
        Curve inverse = IdentityCurve();
        if (s.inks.curves().loaded) {
            const Curve& curve = s.inks.curves().ink[n];
            for (int v = 0; v < 256; ++v) inverse[curve[v]] = static_cast<std::uint8_t>(v);
        }
        std::uint8_t* out = s.PreviewPlanes[n].data() + std::size_t(r) * pw;
        const std::uint8_t* in = s.SeparationRows[n].data();
        forEachNearest(s.SourceWidth, s.PreviewWidth,
                       [&](std::int32_t e, std::int32_t from) { out[e] = inverse[in[from]]; });
        // A preview taller than the picture has more rows than there are
        // source rows; the rows skipped since the last one take this row, so
        // the preview and the coverage read from it have no gaps.
        for (std::int32_t skipped = s.PreviewRow + 1; skipped < r; ++skipped)
            std::copy_n(out, pw, s.PreviewPlanes[n].data() + std::size_t(skipped) * pw);
    }
    s.PreviewRow = r;
    return true;
}

}  // namespace nj4
