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

void Put16(std::string& s, std::uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}
void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
std::uint32_t Get32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(s[at + i]);
    return v;
}
std::uint16_t Get16(const std::string& s, std::size_t at) {
    return std::uint16_t(std::uint8_t(s[at]) | (std::uint8_t(s[at + 1]) << 8));
}

}  // namespace

std::string InkBitmapFileBytes(const InkPicture& p) {
    const std::uint32_t pixels = std::uint32_t(p.width()) * p.height() * 4;
    std::string s;
    Put16(s, kBitmapMagic);
    Put32(s, std::uint32_t(kFileHeader + kInfoHeader + pixels));
    Put32(s, 0);
    Put32(s, kFileHeader + kInfoHeader);
    Put32(s, kInfoHeader);
    Put32(s, std::uint32_t(p.width()));
    Put32(s, std::uint32_t(p.height()));  // bottom-up
    Put16(s, 1);
    Put16(s, 32);
    Put32(s, kUncompressed);
    Put32(s, pixels);
    Put32(s, 3937);  // 100 dpi
    Put32(s, 3937);
    Put32(s, 0);
    Put32(s, 0);
    for (std::int32_t y = p.height() - 1; y >= 0; --y)
        s.append(reinterpret_cast<const char*>(p.pixel(0, y)), std::size_t(p.width()) * 4);
    return s;
}

void WriteInkBitmapFile(const std::filesystem::path& file, const InkPicture& picture) {
    platform::writeFileAtomically(file, InkBitmapFileBytes(picture));
}

InkPicture ReadInkBitmapFile(const std::filesystem::path& file) {
    auto fail = [&](const std::string& why) { return std::runtime_error(file.string() + ": " + why); };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw fail("not a saved patch file (no such file)");
    std::ifstream in(file, std::ios::binary);
    const std::string s{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (s.size() < kFileHeader + kInfoHeader || Get16(s, 0) != kBitmapMagic) throw fail("not a bitmap file");
    const std::uint32_t offset = Get32(s, 10), info = Get32(s, 14);
    const auto width = std::int64_t(std::int32_t(Get32(s, 18)));
    const auto rawHeight = std::int64_t(std::int32_t(Get32(s, 22)));
    const std::uint16_t bits = Get16(s, 28);
    const std::uint32_t compression = Get32(s, 30);
    if (info < kInfoHeader) throw fail("unsupported bitmap header");
    if (bits != 32 || (compression != kUncompressed && compression != kBitFields))
        throw fail("not an ink picture (needs 32 uncompressed bits per pixel, has " + std::to_string(bits) + ")");
    const std::int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        throw fail("bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " is not usable");
    const std::uint64_t need = std::uint64_t(width) * height * 4;
    if (offset < kFileHeader + info || offset > s.size() || s.size() - offset < need)
        throw fail("the bitmap's pixels are cut short");
    InkPicture p{std::int32_t(width), std::int32_t(height)};
    for (std::int64_t row = 0; row < height; ++row) {
        const std::int64_t y = rawHeight < 0 ? row : height - 1 - row;
        std::memcpy(p.pixel(0, std::int32_t(y)), s.data() + offset + row * width * 4, std::size_t(width) * 4);
    }
    return p;
}

}  // namespace nj4::calibration
