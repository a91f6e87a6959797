// The GBD section of a profile: the printer gamut as Base64 text lines.
#include <bit>
#include "Drivers/Gamut/profile_keys.h"
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Drivers/Gamut/gamut_boundary.h"
#include "platform/base64.h"
#include "platform/ini.h"

namespace nj4 {
namespace {

static_assert(std::endian::native == std::endian::little, "the GBD block is little-endian");

constexpr const char* kSection = profile_keys::kGamutSection;
constexpr const char* kCountKey = profile_keys::kGamutLineCount;
// A multiple of 3, so a full line encodes to 60 characters without padding and the lines can be
// joined into one Base64 string before decoding.
constexpr int kBytesPerLine = 45;
constexpr std::int32_t kLastIndex = kGamutSteps - 1;  // 20
constexpr std::size_t kHeaderBytes = 20;
constexpr std::size_t kSegmentBytes = 12;
constexpr std::size_t kBlockBytes = kHeaderBytes + kGamutSegments * kSegmentBytes;  // 5312
constexpr double kLoadRadius = 5;
constexpr float kDefaultBlackJ = 50;
constexpr long kMaxLines = 4096;  // far more than a block needs (119)

template <typename T>
void Put(std::vector<std::uint8_t>& out, T v) {
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.insert(out.end(), b, b + sizeof(T));
}

// Does no bounds check: the caller must know that offset + sizeof(T) lies within the block. memcpy
// allows offsets that are not aligned for T.
template <typename T>
T Get(const std::vector<std::uint8_t>& in, std::size_t offset) {
    T v;
    std::memcpy(&v, in.data() + offset, sizeof(T));
    return v;
}

std::vector<std::uint8_t> EncodeBlock(const GamutGrid& grid) {
    std::vector<std::uint8_t> block;
    block.reserve(kBlockBytes);
    Put<std::int32_t>(block, kLastIndex);
    Put<std::int32_t>(block, kLastIndex);
    Put<float>(block, static_cast<float>(grid.blackJ));
    Put<std::int32_t>(block, 0);
    Put<std::int32_t>(block, 0);
    for (const GamutSegment& s : grid.segments) {
        // The polar values are recomputed because clipping, filling and smoothing change J, ac and
        // bc without updating the stored hue, elevation and radius. count is not written, so an
        // empty segment comes back from a load as a filled one.
        const Polar p = ToPolar({s.J, s.ac, s.bc});
        Put<float>(block, static_cast<float>(p.hue));
        Put<float>(block, static_cast<float>(p.elevation));
        Put<float>(block, static_cast<float>(p.radius));
    }
    return block;
}

// The section's text lines joined; empty when there is no usable line.
std::string ReadLines(const platform::IniFile& ini) {
    const long count = ini.readInteger(kSection, kCountKey, 0);
    std::string text;
    for (long i = 0; i < count && i < kMaxLines; ++i) text += ini.readString(kSection, std::to_string(i), "");
    return text;
}

// Size is tested before the reads that depend on it: first the four bytes of the leading index,
// then the full 5312. The second index and the reserved fields are not compared, and bytes after
// the block are ignored.
void DecodeBlock(const std::vector<std::uint8_t>& block, GamutGrid& grid) {
    if (block.size() < sizeof(std::int32_t) || Get<std::int32_t>(block, 0) != kLastIndex)
        throw GamutError(kGamutWrongSize);
    if (block.size() < kBlockBytes)
        throw GamutError("The gamut boundary (section GBD) is cut short: " + std::to_string(block.size()) +
                         " bytes where " + std::to_string(kBlockBytes) + " are needed");
    const float blackJ = Get<float>(block, 8);
    if (!std::isfinite(blackJ))
        throw GamutError("The gamut boundary (section GBD) holds a black J that is not a number");
    // Points go into a copy that replaces the grid only after all 441 triples have passed, so an
    // exception halfway leaves the caller's reset grid whole.
    GamutGrid loaded = grid;
    for (int i = 0; i < kGamutSegments; ++i) {
        const std::size_t at = kHeaderBytes + i * kSegmentBytes;
        const Polar p{Get<float>(block, at), Get<float>(block, at + 4), Get<float>(block, at + 8)};
        if (!std::isfinite(p.hue) || !std::isfinite(p.elevation) || !std::isfinite(p.radius))
            throw GamutError("The gamut boundary (section GBD) holds a point that is not a number");
        const Jab q = FromPolar(p);
        GamutSegment& s = loaded.segments[i];
        s.hue = static_cast<float>(p.hue);
        s.elevation = static_cast<float>(p.elevation);
        s.radius = static_cast<float>(p.radius);
        s.J = static_cast<float>(q.J);
        s.ac = static_cast<float>(q.ac);
        s.bc = static_cast<float>(q.bc);
        s.count = 1;
    }
    // The boundary queries rely on points lying in their own segments, which the angles in the
    // block need not satisfy. The clip corrects J, ac and bc; the polar fields keep the loaded
    // values.
    for (int h = 0; h < kGamutSteps; ++h)
        for (int e = 0; e < kGamutSteps; ++e) ClipToSegment(loaded, h, e);
    loaded.blackJ = blackJ;
    grid = loaded;
}

}  // namespace

void SaveGamutToIni(platform::IniFile& ini, const GamutGrid& grid) {
    const std::vector<std::uint8_t> block = EncodeBlock(grid);
    const std::string text = platform::base64Encode(block, kBytesPerLine, "\n");
    std::vector<std::string> lines;
    // Without a further newline find returns npos, which min turns into the text size; start then
    // becomes size + 1 and ends the loop. The text "ab\ncd" gives two lines.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // ReadLines stops at this count, so numbered lines left over from a longer section are not
    // read.
    ini.writeInteger(kSection, kCountKey, static_cast<long>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) ini.writeString(kSection, std::to_string(i), lines[i]);
}

void LoadGamutFromIni(const platform::IniFile& ini, GamutGrid& grid) {
    ResetGamut(grid, kLoadRadius);
    // The reset has just set black J to 50 - 5 = 45, so this must follow it. The early return
    // below and a failed decode both leave this state.
    grid.blackJ = kDefaultBlackJ;
    const std::string text = ReadLines(ini);
    if (text.empty()) return;
    std::vector<std::uint8_t> block;
    // Turned into GamutError so that a caller handles damaged text and a bad block in the same
    // way.
    try {
        block = platform::base64Decode(text);
    } catch (const platform::Base64Error& e) {
        throw GamutError(std::string("The gamut boundary (section GBD) is damaged: ") + e.what());
    }
    DecodeBlock(block, grid);
}

void SaveGamutToIni(const std::filesystem::path& profile, const GamutGrid& grid) {
    platform::IniFile ini(profile);
    SaveGamutToIni(ini, grid);
    ini.save();
}

void LoadGamutFromIni(const std::filesystem::path& profile, GamutGrid& grid) {
    LoadGamutFromIni(platform::IniFile(profile), grid);
}

}  // namespace nj4
