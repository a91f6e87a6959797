// Counted strings in raw buffers: a length byte and up to `capacity`
// characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace nj4 {

inline constexpr std::size_t kCountedCapacity = 255;

inline std::string CountedToString(const std::uint8_t* s) {
    return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : std::string();
}

// Writes the length byte and the characters only (the rest of the buffer
// stays as it was); longer text is cut to the capacity.
inline void WriteCounted(std::uint8_t* s, const std::string& text, std::size_t capacity = kCountedCapacity) {
    const std::size_t n = text.size() < capacity ? text.size() : capacity;
    s[0] = static_cast<std::uint8_t>(n);
    std::memcpy(s + 1, text.data(), n);
}

}  // namespace nj4
