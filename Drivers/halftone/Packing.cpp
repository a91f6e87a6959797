// Packing drop levels into 1 or 2 bits per pixel and PackBits compression.
#include "Drivers/halftone/Packing.h"

#include <cstring>

namespace nj4 {

namespace {

constexpr std::int32_t kMinKeptIndex = 8;  // at least pixels 0..8 are kept

// Low bit of each of 8 bytes (first byte in bit 7).
inline std::uint8_t GatherBits1(const std::uint8_t* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    x &= 0x0101010101010101ull;
    // A little-endian load puts byte i at bit 8i, and the factor moves it to bit 63 - i. The
    // partial products fall on different bits, so no carry disturbs the top byte.
    return static_cast<std::uint8_t>((x * 0x8040201008040201ull) >> 56);
}

// Two low bits of each of 4 bytes (first byte in bits 7-6).
inline std::uint8_t GatherBits2(const std::uint8_t* p) {
    std::uint32_t x;
    std::memcpy(&x, p, 4);
    x &= 0x03030303u;
    // Same method with 2-bit fields: bytes 3, 0, 1, 2 give 0xC6.
    return static_cast<std::uint8_t>((x * 0x40100401u) >> 24);
}

inline std::uint8_t TopBitsMask(std::int32_t bits) {
    // For 3 bits, 0xFF00 >> 3 is 0x1FE0 and the cast keeps 0xE0.
    return bits <= 0 ? 0 : static_cast<std::uint8_t>(0xFF00u >> bits);
}

}  // namespace

// Packs in place, which works because each group is loaded before its byte is written at or below
// the group's start. Whole groups are read, so the row must be readable to the end of its last
// group. Returns an index, not a count.
std::int32_t PackRow(std::uint8_t* row, std::int32_t lastIndex, std::int32_t dotMode) {
    while (lastIndex > kMinKeptIndex && row[lastIndex] == 0) --lastIndex;
    std::int32_t packedLast;
    if (dotMode == 1) {
        packedLast = lastIndex / 8;
        for (std::int32_t b = 0; b <= packedLast; ++b) row[b] = GatherBits1(row + 8 * b);
        // With lastIndex 10 the mask is 0xE0: pixels 8 to 10 stay and bytes past the row's end
        // drop out.
        row[packedLast] &= TopBitsMask(lastIndex % 8 + 1);
    } else {
        packedLast = lastIndex / 4;
        for (std::int32_t b = 0; b <= packedLast; ++b) row[b] = GatherBits2(row + 4 * b);
        row[packedLast] &= TopBitsMask(2 * (lastIndex % 4 + 1));
    }
    return packedLast;
}

// h indexes the open packet's header, o is the last byte written and count is the header's signed
// value. src[0] must exist. The row 1 2 2 2 2 becomes 00 01 FD 02 and returns 3.
std::int32_t PackBitsRow(const std::uint8_t* src, std::uint8_t* dst, std::int32_t lastIndex) {
    constexpr std::int32_t kLiteralFull = 126;  // count above this: the packet holds 128 bytes
    constexpr std::int32_t kRepeatFull = -126;  // count below this: the run holds 128 copies
    dst[0] = 0;
    dst[1] = src[0];
    std::int32_t count = 0, h = 0, o = 1;
    std::uint8_t prev = src[0];
    std::int32_t k = 1;
    while (k <= lastIndex) {
        if (count >= 0) {
            // Literal packet open.
            for (; k <= lastIndex; ++k) {
                const std::uint8_t cur = src[k];
                // A run needs three equal bytes with at least one more byte after them; three at
                // the row's end stay literal.
                if (cur == prev && k <= lastIndex - 2 && src[k + 1] == prev) break;
                prev = cur;
                if (count > kLiteralFull) {
                    dst[o + 1] = 0;
                    dst[o + 2] = cur;
                    count = 0;
                    h = o + 1;
                    o += 2;
                } else {
                    dst[h] = static_cast<std::uint8_t>(++count);
                    dst[++o] = cur;
                }
            }
            if (k > lastIndex) break;
            // Turn to a repeat of prev.
            if (count == 0) {
                dst[h] = 0xFF;
            } else {
                // The last literal byte becomes the run's first copy, so it leaves the literal
                // packet and the new header takes its slot.
                dst[h] = static_cast<std::uint8_t>(count - 1);
                dst[o] = 0xFF;
                h = o;
                dst[++o] = prev;
            }
            count = -1;
            ++k;
        } else {
            // Repeat packet open.
            for (; k <= lastIndex && src[k] == prev && count >= kRepeatFull; ++k)
                dst[h] = static_cast<std::uint8_t>(--count);
            if (k > lastIndex) break;
            // After a full run of 128, cur may still equal prev.
            const std::uint8_t cur = src[k];
            dst[o + 1] = 0;
            dst[o + 2] = cur;
            h = o + 1;
            o += 2;
            count = 0;
            prev = cur;
            ++k;
        }
    }
    return o;
}

// Returns the decoded size, or -1 when a packet would overrun either buffer; out may then be
// partly filled. Header 0xFD is -3 and yields 4 copies, while -128 yields nothing.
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
