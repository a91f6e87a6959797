/*
 * Checks Base64 encoding and decoding against each other. Known pairs of plain and coded text run
 * in both directions, all 256 byte values go through the line-breaking form and back, and
 * malformed text must make the decoder throw. The coder works on byte vectors, so the cases turn
 * their literals into bytes first.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace nj4::platform;

namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesRfcVectorsAndDecodesThemBack) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : cases) {
        EXPECT_EQ(base64Encode(bytes(plain)), coded) << plain;
        EXPECT_EQ(base64Decode(coded), bytes(plain)) << coded;
    }
}

TEST(Base64, BreaksLinesAfterTheCallersByteCountAndRoundTripsEveryByte) {
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), 0);
    const std::string coded = base64Encode(all, 57, "\r\n");
    // 57 bytes make 76 characters; 256 bytes make 4 full lines and one of 28 bytes.
    std::size_t start = 0;
    std::vector<std::size_t> lengths;
    // No break follows the last line, so the loop ends with start at its first character and the
    // remainder is added afterwards. The 28 bytes left there make ten groups of four, 40
    // characters.
    for (std::size_t end; (end = coded.find("\r\n", start)) != std::string::npos; start = end + 2)
        lengths.push_back(end - start);
    lengths.push_back(coded.size() - start);
    EXPECT_EQ(lengths, (std::vector<std::size_t>{76, 76, 76, 76, 40}));
    EXPECT_EQ(base64Decode(coded), all);
    // A line length that is not a multiple of 3 is rounded down; 0 is one line.
    EXPECT_EQ(base64Encode(bytes("abcdef"), 4, "\n"), "YWJj\nZGVm");
    EXPECT_EQ(base64Encode(bytes("abcdef"), 0, "\n"), "YWJjZGVm");
}

TEST(Base64, DecoderSkipsBlanksAndRejectsBadInput) {
    EXPECT_EQ(base64Decode(" Zm9v\r\nYmFy\t"), bytes("foobar"));
    // The texts cover an incomplete last group, a foreign character, too much padding, characters
    // after padding and padding in front. In "Zm9v Y" the blank is skipped, which leaves a lone Y.
    for (const char* bad : {"Zm9", "Zm9v!", "Z===", "Zg==Zm9v", "Zg=a", "=Zg=", "Zm9v Y"})
        EXPECT_THROW(base64Decode(bad), Base64Error) << bad;
}

}  // namespace
