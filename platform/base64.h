// Base64 with the RFC 2045 alphabet and "=" padding.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nj4::platform {

class Base64Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Encodes `data`, breaking the output after every `bytesPerLine` input bytes
// (rounded down to a multiple of 3; 0 = one line) with `lineEnd` between
// lines (none after the last).
std::string base64Encode(std::span<const std::uint8_t> data, int bytesPerLine = 0, std::string_view lineEnd = "\r\n");

// Decodes; CR, LF, blanks and tabs are skipped. Any other character outside
// the alphabet, misplaced padding or a length that is not a whole number of
// quads throws Base64Error naming the offending position.
std::vector<std::uint8_t> base64Decode(std::string_view text);

}  // namespace nj4::platform
