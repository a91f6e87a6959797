// The threshold screen 32 pixels at a time with AVX2, chosen at run time
// (the build targets plain x86-64). Per chunk of the row: the matrix offsets
// of all pixels in vector registers, the thresholds fetched with scalar loads
// (gathers are slower here), then value, level and the comparison with the
// noisy value in vector registers again.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Drivers/halftone/screen_walk.h"

namespace nj4::screen {

namespace {

constexpr int kGroup = 8;    // pixels per vector of 32-bit phases
constexpr int kBlock = 32;   // pixels per vector of bytes
constexpr int kChunk = 256;  // pixels per pass over the three stages
static_assert(kChunk % kBlock == 0 && kChunk <= kNoiseRun);

// A 256-entry byte table as sixteen 16-entry tables for the byte shuffle.
struct NibbleTables {
    __m256i part[16];
};

__attribute__((target("avx2"))) void SplitTable(const std::uint8_t* table, NibbleTables& t) {
    for (int h = 0; h < 16; ++h)
        t.part[h] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * h)));
}

// x mod d for 16-bit x in each 32-bit lane, as FastMod16 computes it: the
// high half of (magic * x mod 2^32) * d.
struct VectorMod16 {
    __m256i magic, divisor;
    explicit VectorMod16(std::uint32_t d) __attribute__((target("avx2")))
    : magic(_mm256_set1_epi32(static_cast<int>(0xFFFFFFFFu / d + 1u))),
      divisor(_mm256_set1_epi32(static_cast<int>(d))) {}
    __attribute__((target("avx2"))) __m256i operator()(__m256i x) const {
        const __m256i low = _mm256_mullo_epi32(magic, x);
        const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(low, divisor), 32);
        const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(low, 32), divisor);
        return _mm256_blend_epi32(even, odd, 0xAA);
    }
};

// Matrix offsets (column * 256 + row) of the next `count` pixels (a multiple
// of eight) as the phase advances.
__attribute__((target("avx2"))) void Offsets(ScreenWalk& w, std::int32_t count, std::uint32_t* offsets) {
    const VectorMod16 column(w.matrixWidth), row(w.matrixHeight);
    const __m256i lane = _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8);
    const __m256i stepX = _mm256_set1_epi32(static_cast<int>(kGroup * w.dx));
    const __m256i stepY = _mm256_set1_epi32(static_cast<int>(kGroup * w.dy));
    __m256i xs = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(w.x)),
                                  _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(w.dx))));
    __m256i ys = _mm256_sub_epi32(_mm256_set1_epi32(static_cast<int>(w.y)),
                                  _mm256_mullo_epi32(lane, _mm256_set1_epi32(static_cast<int>(w.dy))));
    for (std::int32_t j = 0; j < count; j += kGroup) {
        const __m256i u = column(_mm256_srli_epi32(xs, 16));
        const __m256i v = row(_mm256_srli_epi32(ys, 16));
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets + j), _mm256_add_epi32(_mm256_slli_epi32(u, 8), v));
        xs = _mm256_add_epi32(xs, stepX);
        ys = _mm256_sub_epi32(ys, stepY);
    }
    w.x += static_cast<std::uint32_t>(count) * w.dx;
    w.y -= static_cast<std::uint32_t>(count) * w.dy;
}

// Bytes g looked up in N 256-entry tables at once. The byte shuffle reads
// entry (index & 15) of a 16-entry table, or gives 0 when the index has its
// top bit set: for the part of high nibble h the index is g - 16h plus 0x70
// with unsigned saturation, below 0x80 exactly when g's high nibble is h.
template <int N>
__attribute__((target("avx2"))) void LookUp(__m256i g, const NibbleTables* const* tables, __m256i* out) {
    const __m256i sixteen = _mm256_set1_epi8(16);
    const __m256i lift = _mm256_set1_epi8(0x70);
    __m256i index = _mm256_adds_epu8(g, lift);
    for (int t = 0; t < N; ++t) out[t] = _mm256_shuffle_epi8(tables[t]->part[0], index);
    __m256i rest = g;
#pragma GCC unroll 16
    for (int h = 1; h < 16; ++h) {
        rest = _mm256_sub_epi8(rest, sixteen);
        index = _mm256_adds_epu8(rest, lift);
        for (int t = 0; t < N; ++t) out[t] = _mm256_or_si256(out[t], _mm256_shuffle_epi8(tables[t]->part[h], index));
    }
}

// out = level - (value + noise > threshold) for sixteen pixels in 16-bit
// lanes; the no-dot marker becomes kNeverValue.
__attribute__((target("avx2"))) __m256i Decide(__m128i value, __m128i level, __m128i threshold,
                                               const std::int16_t* noise) {
    __m256i v = _mm256_cvtepu8_epi16(value);
    const __m256i never = _mm256_cmpeq_epi16(v, _mm256_set1_epi16(kNeverByte));
    v = _mm256_add_epi16(v, _mm256_and_si256(never, _mm256_set1_epi16(kNeverValue - kNeverByte)));
    v = _mm256_add_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(noise)));
    const __m256i lighter = _mm256_cmpgt_epi16(v, _mm256_cvtepu8_epi16(threshold));
    return _mm256_and_si256(_mm256_add_epi16(_mm256_cvtepu8_epi16(level), lighter), _mm256_set1_epi16(0xFF));
}

// Screens 32 pixels in place from their thresholds and noise; with
// levels == nullptr every input has the same level, `level`.
__attribute__((target("avx2"))) void ScreenBlock(std::uint8_t* row, const std::uint8_t* thresholds,
                                                 const std::int16_t* noise, const NibbleTables& values,
                                                 const NibbleTables* levels, __m256i level) {
    const __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(thresholds));
    __m256i found[2];
    if (levels != nullptr) {
        const NibbleTables* tables[2] = {&values, levels};
        LookUp<2>(g, tables, found);
        level = found[1];
    } else {
        const NibbleTables* tables[1] = {&values};
        LookUp<1>(g, tables, found);
    }
    const __m256i value = found[0];
    const __m256i low =
        Decide(_mm256_castsi256_si128(value), _mm256_castsi256_si128(level), _mm256_castsi256_si128(t), noise);
    const __m256i high = Decide(_mm256_extracti128_si256(value, 1), _mm256_extracti128_si256(level, 1),
                                _mm256_extracti128_si256(t, 1), noise + 16);
    // The pack interleaves the halves' 128-bit lanes; the permute restores the order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), packed);
}

// Whether every byte of row[0..count) (a multiple of 32) is at least `low`.
__attribute__((target("avx2"))) bool AllFrom(const std::uint8_t* row, std::int32_t count, std::int32_t low) {
    if (low > 255) return false;
    __m256i least = _mm256_set1_epi8(static_cast<char>(0xFF));
    for (std::int32_t j = 0; j < count; j += kBlock)
        least = _mm256_min_epu8(least, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + j)));
    const __m256i below = _mm256_cmpeq_epi8(_mm256_max_epu8(least, _mm256_set1_epi8(static_cast<char>(low))), least);
    return _mm256_movemask_epi8(below) == -1;
}

__attribute__((target("avx2"))) std::int32_t ScreenAvx2(ScreenWalk& w, std::uint8_t* row, std::int32_t width) {
    NibbleTables values, levelTables;
    SplitTable(w.value, values);
    SplitTable(w.level, levelTables);
    // One level for every input (the one-level screen) spares its lookup.
    const bool oneLevel = std::all_of(w.level, w.level + 256, [&](std::uint8_t l) { return l == w.level[0]; });
    const NibbleTables* levels = oneLevel ? nullptr : &levelTables;
    const __m256i level = _mm256_set1_epi8(static_cast<char>(w.level[0]));
    alignas(32) std::uint32_t offsets[kChunk];
    alignas(32) std::uint8_t thresholds[kChunk];
    const std::uint8_t* const matrix = w.matrix;
    const std::int32_t vectorWidth = width / kBlock * kBlock;
    for (std::int32_t i = 0; i < vectorWidth; i += kChunk) {
        const std::int32_t count = std::min(kChunk, vectorWidth - i);
        if (AllFrom(row + i, count, w.whiteFrom)) {  // paper white: no dots, the walk moves on
            std::memset(row + i, 0, static_cast<std::size_t>(count));
            w.x += static_cast<std::uint32_t>(count) * w.dx;
            w.y -= static_cast<std::uint32_t>(count) * w.dy;
            w.n = (w.n + static_cast<std::uint32_t>(count)) % kNoiseSize;
            continue;
        }
        Offsets(w, count, offsets);
#pragma GCC unroll 8
        for (std::int32_t j = 0; j < count; ++j) thresholds[j] = matrix[offsets[j]];
        const std::int16_t* noise = w.noiseRun + w.n;
        for (std::int32_t j = 0; j < count; j += kBlock)
            ScreenBlock(row + i + j, thresholds + j, noise + j, values, levels, level);
        w.n = (w.n + static_cast<std::uint32_t>(count)) % kNoiseSize;
    }
    return vectorWidth;
}

}  // namespace

std::int32_t ScreenVectorPixels(ScreenWalk& w, std::uint8_t* row, std::int32_t width) {
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (!hasAvx2 || !w.noiseFits) return 0;
    return ScreenAvx2(w, row, width);
}

}  // namespace nj4::screen
