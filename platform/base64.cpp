// Base64 with the RFC 2045 alphabet.
#include "platform/base64.h"

#include <array>

namespace nj4::platform {
namespace {

// Converts between bytes and base64 text in memory. Encoding cuts the input into groups of three
// bytes and turns each into four characters, with line breaks put in between groups. Decoding
// looks each character up in a table built at compile time from the same alphabet, gathers four
// six-bit values in an accumulator and then emits up to three bytes. Bad input ends in a thrown
// Base64Error, so a caller gets no partial result.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr std::int8_t kSkip = -2;
constexpr std::int8_t kBad = -1;

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    table.fill(kBad);
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    // Must follow the fill with kBad, which would otherwise overwrite these entries.
    for (unsigned char c : {'\r', '\n', ' ', '\t'}) table[c] = kSkip;
    return table;
}
constexpr auto kDecode = makeDecodeTable();

// Needs n from 1 to 3; p[1] and p[2] are read only when n covers them. The single byte 0x41 gives
// "QQ==".
void appendQuad(std::string& out, const std::uint8_t* p, std::size_t n) {
    const std::uint32_t v =
        (std::uint32_t(p[0]) << 16) | (n > 1 ? std::uint32_t(p[1]) << 8 : 0u) | (n > 2 ? std::uint32_t(p[2]) : 0u);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += n > 1 ? kAlphabet[(v >> 6) & 63] : kPad;
    out += n > 2 ? kAlphabet[v & 63] : kPad;
}

// The position is a zero-based offset into the whole text, skipped blanks included.
[[noreturn]] void fail(const std::string& what, std::size_t pos) {
    throw Base64Error("Invalid base64 data: " + what + " at position " + std::to_string(pos));
}

}  // namespace

std::string base64Encode(std::span<const std::uint8_t> data, int bytesPerLine, std::string_view lineEnd) {
    // Whole groups per line keep padding out of the middle of the text: 58 becomes 57 bytes, or 76
    // characters. Values below 3, negative ones too, give one line.
    const std::size_t perLine = bytesPerLine >= 3 ? std::size_t(bytesPerLine / 3 * 3) : 0;
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4 + (perLine ? data.size() / perLine * lineEnd.size() : 0));
    for (std::size_t i = 0; i < data.size(); i += 3) {
        if (perLine && i > 0 && i % perLine == 0) out += lineEnd;
        appendQuad(out, data.data() + i, std::min<std::size_t>(3, data.size() - i));
    }
    return out;
}

std::vector<std::uint8_t> base64Decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int have = 0;     // sextets in the current quad
    int padding = 0;  // "=" seen in the current quad
    bool ended = false;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        const std::int8_t v = kDecode[c];
        if (v == kSkip) continue;
        // Tested after the blanks are skipped, so a line end may still follow the padding.
        if (ended) fail("data after the final padding", pos);
        // "=" is kBad in the table, so it has to be caught before that test.
        if (c == kPad) {
            if (have < 2) fail("misplaced padding", pos);
            ++padding;
            // Padding shifts in six zero bits and counts towards the four, so the bytes sit at the
            // same shifts in every quad.
            acc <<= 6;
        } else if (v == kBad) {
            fail(std::string("character '") + char(c) + "' outside the alphabet", pos);
        } else {
            if (padding) fail("data after padding", pos);
            acc = (acc << 6) | std::uint32_t(v);
        }
        if (++have == 4) {
            out.push_back(std::uint8_t(acc >> 16));
            if (padding < 2) out.push_back(std::uint8_t(acc >> 8));
            if (padding < 1) out.push_back(std::uint8_t(acc));
            ended = padding > 0;
            acc = 0;
            have = 0;
            padding = 0;
        }
    }
    if (have != 0) fail("incomplete group of four characters", text.size());
    return out;
}

}  // namespace nj4::platform
