// Packing drop levels into 1 or 2 bits per pixel and PackBits compression.
#include "Drivers/halftone/packing.h"

#include <algorithm>
#include <cstring>

namespace nj4 {

namespace {

constexpr std::int32_t kMinKeptIndex = 8;  // at least pixels 0..8 are kept

// Low bit of each of 8 bytes (first byte in bit 7).
inline std::uint8_t GatherBits1(const std::uint8_t* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    x &= 0x0101010101010101ull;
    return static_cast<std::uint8_t>((x * 0x8040201008040201ull) >> 56);
}

// Two low bits of each of 4 bytes (first byte in bits 7-6).
inline std::uint8_t GatherBits2(const std::uint8_t* p) {
    std::uint32_t x;
    std::memcpy(&x, p, 4);
    x &= 0x03030303u;
    return static_cast<std::uint8_t>((x * 0x40100401u) >> 24);
}

inline std::uint8_t TopBitsMask(std::int32_t bits) {
    return bits <= 0 ? 0 : static_cast<std::uint8_t>(0xFF00u >> bits);
}

}  // namespace

std::int32_t PackRow(std::uint8_t* row, std::int32_t lastIndex, std::int32_t dotMode) {
    while (lastIndex > kMinKeptIndex && row[lastIndex] == 0) --lastIndex;
    std::int32_t packedLast;
    if (dotMode == 1) {
        packedLast = lastIndex / 8;
        for (std::int32_t b = 0; b <= packedLast; ++b) row[b] = GatherBits1(row + 8 * b);
        row[packedLast] &= TopBitsMask(lastIndex % 8 + 1);
    } else {
        packedLast = lastIndex / 4;
        for (std::int32_t b = 0; b <= packedLast; ++b) row[b] = GatherBits2(row + 4 * b);
        row[packedLast] &= TopBitsMask(2 * (lastIndex % 4 + 1));
    }
    return packedLast;
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

inline std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Index of the lowest zero byte of v (8 when none); exact for the lowest.
inline int LowestZeroByte(std::uint64_t v) {
    const std::uint64_t z = (v - kOnes) & ~v & kHighs;
    return z ? __builtin_ctzll(z) / 8 : 8;
}

// First k in [from, lastIndex - 2] where a run of three equal bytes starts
// one before k (src[k - 1] = src[k] = src[k + 1]); lastIndex + 1 when none.
std::int32_t NextRunOfThree(const std::uint8_t* src, std::int32_t from, std::int32_t lastIndex) {
    std::int32_t k = from;
    for (; k + 9 <= lastIndex; k += 8) {
        const std::uint64_t a = Load64(src + k - 1), b = Load64(src + k), c = Load64(src + k + 1);
        const int j = LowestZeroByte((a ^ b) | (b ^ c));
        if (j < 8) return k + j;
    }
    for (; k <= lastIndex - 2; ++k)
        if (src[k] == src[k - 1] && src[k + 1] == src[k - 1]) return k;
    return lastIndex + 1;
}

// Number of bytes from k on (at most limit) equal to value.
std::int32_t RunLength(const std::uint8_t* src, std::int32_t k, std::int32_t lastIndex, std::uint8_t value,
                       std::int32_t limit) {
    const std::int32_t stop = std::min(lastIndex + 1, k + limit);
    std::int32_t i = k;
    const std::uint64_t pattern = kOnes * value;
    for (; i + 8 <= stop; i += 8) {
        const std::uint64_t differ = Load64(src + i) ^ pattern;
        if (differ) return i + __builtin_ctzll(differ) / 8 - k;
    }
    while (i < stop && src[i] == value) ++i;
    return i - k;
}

}  // namespace

// Packets: header n in 0..127 is followed by n + 1 literal bytes; n in
// -1..-127 (0xFF..0x81) by one byte repeated 1 - n times.
std::int32_t PackBitsRow(const std::uint8_t* src, std::uint8_t* dst, std::int32_t lastIndex) {
    constexpr std::int32_t kLiteralMax = 127;  // count of a full literal packet (128 bytes)
    constexpr std::int32_t kRepeatMax = -127;  // count of a full repeat packet (128 copies)
    dst[0] = 0;
    dst[1] = src[0];
    std::int32_t count = 0, h = 0, o = 1;  // count: literal bytes - 1, or -(copies - 1)
    std::int32_t k = 1;
    while (k <= lastIndex) {
        if (count >= 0) {
            // Literal: append bytes up to the next run of three, 128 per packet.
            const std::int32_t run = NextRunOfThree(src, k, lastIndex);
            while (k < run) {
                if (count == kLiteralMax) {  // full: the next byte opens a packet
                    h = o + 1;
                    o = h;
                    count = -1;
                }
                const std::int32_t n = std::min(run - k, kLiteralMax - count);
                std::memcpy(dst + o + 1, src + k, static_cast<std::size_t>(n));
                o += n;
                count += n;
                dst[h] = static_cast<std::uint8_t>(count);
                k += n;
            }
            if (k > lastIndex) break;
            // Turn to a repeat of src[k - 1] (= src[k] = src[k + 1]).
            if (count == 0) {
                dst[h] = 0xFF;
            } else {
                dst[h] = static_cast<std::uint8_t>(count - 1);
                h = o;
                dst[h] = 0xFF;
                dst[++o] = src[k];
            }
            count = -1;
            ++k;
        } else {
            // Repeat: more copies while they match, 128 per packet.
            const std::int32_t n = RunLength(src, k, lastIndex, src[k - 1], count - kRepeatMax);
            count -= n;
            dst[h] = static_cast<std::uint8_t>(count);
            k += n;
            if (k > lastIndex) break;
            // A different byte, or a full packet: a new literal packet.
            dst[o + 1] = 0;
            dst[o + 2] = src[k];
            h = o + 1;
            o += 2;
            count = 0;
            ++k;
        }
    }
    return o;
}

std::ptrdiff_t UnpackBits(const std::uint8_t* src, std::size_t size, std::uint8_t* out, std::size_t outSize) {
    std::size_t i = 0, n = 0;
    while (i < size) {
        const auto header = static_cast<std::int8_t>(src[i++]);
        if (header >= 0) {
            const std::size_t len = static_cast<std::size_t>(header) + 1;
            if (i + len > size || n + len > outSize) return -1;
            std::memcpy(out + n, src + i, len);
            i += len;
            n += len;
        } else if (header != -128) {
            const std::size_t len = static_cast<std::size_t>(1 - header);
            if (i >= size || n + len > outSize) return -1;
            std::memset(out + n, src[i++], len);
            n += len;
        }
    }
    return static_cast<std::ptrdiff_t>(n);
}

}  // namespace nj4
