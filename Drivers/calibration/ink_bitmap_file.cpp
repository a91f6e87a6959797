/*
 * Stores ink pictures as 32-bit BMP files and reads them back. The writer builds the complete file
 * in a string, header first, and hands it to the atomic file writer. The reader loads the whole
 * file and checks header, size and pixel range before it copies a row, and a failed check throws
 * with the file's name. Numbers pass through the put and get helpers byte by byte, lowest first,
 * so the machine's byte order does not matter.
 */
#include "Drivers/calibration/ink_bitmap_file.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/atomic_file.h"

namespace nj4::calibration {

namespace {

constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
constexpr std::uint16_t kBitmapMagic = 0x4D42;  // "BM"
constexpr std::int64_t kMaxSide = 1 << 16;      // larger than any chart
constexpr std::uint32_t kUncompressed = 0, kBitFields = 3;

void put16(std::string& s, std::uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
std::uint32_t get32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    // The cast to an unsigned byte matters where char is signed: a byte of 0x80 or more would
    // otherwise spread its sign over the higher bits.
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(s[at + i]);
    return v;
}
std::uint16_t get16(const std::string& s, std::size_t at) {
    return std::uint16_t(std::uint8_t(s[at]) | (std::uint8_t(s[at + 1]) << 8));
}

}  // namespace

std::string inkBitmapFileBytes(const InkPicture& p) {
    // Four bytes per pixel keep each row a multiple of four, as BMP demands, so no padding is
    // needed: 100 x 50 pixels take 20000 bytes and the file 20054.
    const std::uint32_t pixels = std::uint32_t(p.width()) * p.height() * 4;
    std::string s;
    put16(s, kBitmapMagic);
    put32(s, std::uint32_t(kFileHeader + kInfoHeader + pixels));
    put32(s, 0);
    put32(s, kFileHeader + kInfoHeader);
    put32(s, kInfoHeader);
    put32(s, std::uint32_t(p.width()));
    put32(s, std::uint32_t(p.height()));  // bottom-up
    put16(s, 1);
    put16(s, 32);
    put32(s, kUncompressed);
    put32(s, pixels);
    put32(s, 3937);  // 100 dpi
    put32(s, 3937);
    put32(s, 0);
    put32(s, 0);
    // The positive height in the header promises the bottom row first, so this order and that sign
    // must change together.
    for (std::int32_t y = p.height() - 1; y >= 0; --y)
        s.append(reinterpret_cast<const char*>(p.pixel(0, y)), std::size_t(p.width()) * 4);
    return s;
}

void writeInkBitmapFile(const std::filesystem::path& file, const InkPicture& picture) {
    platform::writeFileAtomically(file, inkBitmapFileBytes(picture));
}

InkPicture readInkBitmapFile(const std::filesystem::path& file) {
    auto fail = [&](const std::string& why) { return std::runtime_error(file.string() + ": " + why); };
    std::error_code ec;
    // With the error code a failing lookup gives false instead of its own exception, and ends in
    // the same message as a missing file.
    if (!std::filesystem::is_regular_file(file, ec)) throw fail("not a saved patch file (no such file)");
    std::ifstream in(file, std::ios::binary);
    const std::string s{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The length is tested first; the header reads below all lie within these 54 bytes.
    if (s.size() < kFileHeader + kInfoHeader || get16(s, 0) != kBitmapMagic) throw fail("not a bitmap file");
    const std::uint32_t offset = get32(s, 10), info = get32(s, 14);
    // Both sides are signed in the file. Widening them to 64 bits lets the lowest 32-bit height be
    // negated without overflow.
    const auto width = std::int64_t(std::int32_t(get32(s, 18)));
    const auto rawHeight = std::int64_t(std::int32_t(get32(s, 22)));
    const std::uint16_t bits = get16(s, 28);
    const std::uint32_t compression = get32(s, 30);
    // Longer info headers pass, because the fields read here sit in the first 40 bytes and the
    // pixels are found through offset.
    if (info < kInfoHeader) throw fail("unsupported bitmap header");
    if (bits != 32 || (compression != kUncompressed && compression != kBitFields))
        throw fail("not an ink picture (needs 32 uncompressed bits per pixel, has " + std::to_string(bits) + ")");
    const std::int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    // With sides of at most 65536 the byte count below stays within 2^34 and cannot overflow its
    // 64 bits.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        throw fail("bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " is not usable");
    const std::uint64_t need = std::uint64_t(width) * height * 4;
    // offset is compared with the size before the subtraction, which would wrap around otherwise.
    // Extra bytes after the pixels are accepted.
    if (offset < kFileHeader + info || offset > s.size() || s.size() - offset < need)
        throw fail("the bitmap's pixels are cut short");
    InkPicture p{std::int32_t(width), std::int32_t(height)};
    for (std::int64_t row = 0; row < height; ++row) {
        // A negative height means the top row comes first. Otherwise the rows are turned over:
        // with height 3, file row 0 lands in y = 2.
        const std::int64_t y = rawHeight < 0 ? row : height - 1 - row;
        std::memcpy(p.pixel(0, std::int32_t(y)), s.data() + offset + row * width * 4, std::size_t(width) * 4);
    }
    return p;
}

}  // namespace nj4::calibration
