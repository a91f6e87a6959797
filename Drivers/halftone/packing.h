// Row packing (drop levels to 1 or 2 bits per pixel, trailing blanks dropped)
// and PackBits compression (compression method 2 of the printer language).
#pragma once

#include <cstddef>
#include <cstdint>

namespace nj4 {

// Packs row[0..lastIndex] in place; returns the index of the last packed
// byte. The row must have 8 readable bytes past lastIndex.
std::int32_t PackRow(std::uint8_t* row, std::int32_t lastIndex, std::int32_t dotMode);

// Compresses source[0..lastIndex] into destination; returns the index of the
// last byte written (length = result + 1). destination must hold
// PackBitsBound(lastIndex + 1) bytes.
std::int32_t PackBitsRow(const std::uint8_t* source, std::uint8_t* destination, std::int32_t lastIndex);

// Worst case of PackBitsRow for n source bytes (at least one byte is always
// compressed): n * 128 / 127 + 1.
constexpr std::size_t PackBitsBound(std::size_t n) { return (n > 0 ? n : 1) * 128 / 127 + 1; }

// Decodes PackBits packets of source[0..size) into out (capacity outSize).
// Returns the number of bytes produced, or -1 when a packet runs past the
// input or the output would overflow. 0x80 headers are skipped.
std::ptrdiff_t UnpackBits(const std::uint8_t* source, std::size_t size, std::uint8_t* out, std::size_t outSize);

}  // namespace nj4
