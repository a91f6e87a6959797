/*
 * Converts between pictures and bitmap files by way of one string held in memory. The reader
 * checks the headers and the amount of pixel data before it copies a pixel, and answers what it
 * cannot accept with no picture. The writer puts headers and rows together completely before
 * handing them over to be written. Both take the row length from rowBytes, so their padding
 * agrees.
 */
#include "Drivers/Gamut/tools/prv_bitmap_file.h"

#include <cstdint>
#include <string>

#include "platform/atomic_file.h"
#include "platform/file_read.h"

namespace nj4 {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uintmax_t kBitmapFileLimit = 16 * platform::kMiB;
constexpr int kMaxSide = 4096;

// Rounds up to a multiple of four: a width of 150 needs 450 bytes and gets 452, a width of 1 needs
// 3 and gets 4.
std::uint32_t rowBytes(int width) { return (std::uint32_t(width) * 3 + 3) & ~3u; }

// Each char passes through uint8_t first; where char is signed, a byte of 0x80 or more would
// otherwise spread its sign into the higher bits.
std::uint32_t le32(const std::string& s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 16 | std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}
std::uint16_t le16(const std::string& s, std::size_t at) {
    return std::uint16_t(std::uint8_t(s[at]) | std::uint8_t(s[at + 1]) << 8);
}
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, std::uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}

}  // namespace

std::optional<status::RgbPicture> ReadBitmapFile(const std::filesystem::path& file) {
    std::string b;
    try {
        b = platform::readRegularFile(file, kBitmapFileLimit);
    } catch (const platform::FileReadError&) {
        return std::nullopt;
    }
    // The fixed header positions read below all lie within these first 54 bytes.
    if (b.size() < kFileHeaderSize + kInfoHeaderSize || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const std::uint32_t offset = le32(b, 10);
    const auto width = std::int32_t(le32(b, 18));
    const auto rawHeight = std::int32_t(le32(b, 22));
    if (le16(b, 28) != 24 || le32(b, 30) != 0) return std::nullopt;
    // A negative height means that the top row is stored first.
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
    const std::uint32_t stride = rowBytes(width);
    // The offset is tested first so that the unsigned subtraction cannot wrap.
    if (offset > b.size() || b.size() - offset < std::uint64_t(stride) * height) return std::nullopt;
    status::RgbPicture p(width, height, {});
    for (int y = 0; y < height; ++y) {
        const std::size_t row = offset + std::size_t(topDown ? y : height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const std::size_t at = row + std::size_t(x) * 3;
            // The file keeps each pixel as blue, green, red.
            p.set(x, y, {std::uint8_t(b[at + 2]), std::uint8_t(b[at + 1]), std::uint8_t(b[at])});
        }
    }
    return p;
}

void WriteBitmapFile(const std::filesystem::path& file, const status::RgbPicture& p) {
    const std::uint32_t stride = rowBytes(p.width());
    const std::uint32_t dataSize = stride * std::uint32_t(p.height());
    std::string b;
    b.reserve(kFileHeaderSize + kInfoHeaderSize + dataSize);
    b += "BM";
    // For 150 x 150 this is 54 + 452 * 150 = 67854 bytes.
    put32(b, kFileHeaderSize + kInfoHeaderSize + dataSize);
    put32(b, 0);
    put32(b, kFileHeaderSize + kInfoHeaderSize);
    put32(b, kInfoHeaderSize);
    put32(b, std::uint32_t(p.width()));
    put32(b, std::uint32_t(p.height()));
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);  // no compression
    put32(b, dataSize);
    put32(b, 2835);  // 72 dpi
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    // The height is written as a positive number, so the bottom row must come first.
    for (int y = p.height() - 1; y >= 0; --y) {
        for (int x = 0; x < p.width(); ++x) {
            const status::Rgb c = p.at(x, y);
            b.push_back(char(c.b));
            b.push_back(char(c.g));
            b.push_back(char(c.r));
        }
        b.append(stride - std::uint32_t(p.width()) * 3, '\0');
    }
    platform::writeFileAtomically(file, b);
}

}  // namespace nj4
