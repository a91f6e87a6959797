/*
 * Chooses the threshold matrix for a dither mode and puts it into the halftone state.
 * LoadScreenSource resets the state's screens, then, for a custom mode, asks the file name
 * functions for a candidate path. That path, or an empty one, goes through LoadWithFallback, which
 * yields a parsed file or a built-in record. Both kinds pass through ParseScreenMatrix, so the
 * size checks hold for whatever gets installed. The report collects one source per loaded matrix,
 * plus a note for each refused file.
 */
#include "Drivers/halftone/screen_source.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace nj4 {

namespace builtin_screens {
extern const unsigned char kFineDither[kScreenRecordSize];
extern const unsigned char kFineDither1[kScreenRecordSize];
extern const unsigned char kFineDither2[kScreenRecordSize];
}  // namespace builtin_screens

namespace {

constexpr const char* kFineDitherName = "FINEDITHER";
// Also the replacement for both custom modes when no usable file is found.
constexpr const char* kClusteredStochName = "FINEDITHER1";
constexpr const char* kClusteredDotName = "FINEDITHER2";

// Little-endian whatever the host: bytes 00 01 00 00 give 256. The caller must have checked that
// at + 3 lies inside b.
std::int32_t ReadInt32(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + i];
    return static_cast<std::int32_t>(v);
}

// An empty folder stays empty, so names remain relative to the working directory and do not turn
// into paths under the root.
std::string WithSeparator(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

std::string Format(const char* fmt, auto... args) {
    char buf[4096];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// The order of the candidates is their priority. With the error_code overload, a path that cannot
// be examined counts as absent and does not throw.
std::string FirstExisting(const std::vector<std::string>& candidates) {
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return {};
}

// A record read from a file, or nullopt with a note when the file is
// unreadable or damaged.
std::optional<ScreenMatrix> ReadScreenFile(const std::string& path, ScreenLoadReport& report) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;  // unopenable: silent fallback
    std::vector<std::uint8_t> bytes(kScreenRecordSize);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short file shrinks the buffer to what was read, so the length check in ParseScreenMatrix
    // refuses it. Bytes beyond one record are not read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    std::string why;
    auto m = ParseScreenMatrix(bytes, &why);
    if (!m) report.Notes.push_back("Screen file " + path + " refused (" + why + "); the built-in screen is used.");
    return m;
}

// The file when it exists and is sound, else the resource.
ScreenMatrix LoadWithFallback(const std::string& path, const char* resource, ScreenLoadReport& report) {
    if (!path.empty()) {
        if (auto m = ReadScreenFile(path, report)) {
            report.Sources.push_back(path);
            return *m;
        }
    }
    // Reached for an empty path, a file that would not open and a refused one; only the last
    // leaves a note.
    report.Sources.push_back(resource);
    return BuiltinScreen(resource);
}

// The callers pass a temporary, so UseMatrix is given the state's own copy of the thresholds.
void InstallInStore(HalftoneState& s, const ScreenMatrix& m) {
    std::memcpy(s.MatrixStore.data(), m.Thresholds.data(), kMatrixStoreSize);
    UseMatrix(s, s.MatrixStore.data(), m.Width, m.Height);
}

}  // namespace

std::optional<ScreenMatrix> ParseScreenMatrix(std::span<const std::uint8_t> bytes, std::string* why) {
    auto refuse = [&](std::string reason) -> std::optional<ScreenMatrix> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Must come first: the reads at fixed offsets below rely on a full record.
    if (bytes.size() < kScreenRecordSize)
        return refuse(std::to_string(bytes.size()) + " bytes, a screen needs " + std::to_string(kScreenRecordSize));
    ScreenMatrix m;
    m.Width = ReadInt32(bytes, kScreenWidthOffset);
    m.Height = ReadInt32(bytes, kScreenHeightOffset);
    if (m.Width < 1 || m.Width > kMaxMatrixSide || m.Height < 1 || m.Height > kMaxMatrixSide)
        return refuse("size " + std::to_string(m.Width) + " x " + std::to_string(m.Height) + " outside 1..256");
    // The first byte is the name's length. A value of 200 is cut to 51, which keeps the name out
    // of the width field at offset 52.
    const std::size_t nameLength = std::min<std::size_t>(bytes[0], kScreenNameSize - 1);
    m.Name.assign(reinterpret_cast<const char*>(bytes.data()) + 1, nameLength);
    // All 65596 - 60 = 65536 bytes are taken even for a small matrix, because columns lie 256
    // bytes apart whatever the height.
    m.Thresholds.assign(bytes.begin() + kScreenThresholdOffset, bytes.begin() + kScreenRecordSize);
    return m;
}

// Mirrors ParseScreenMatrix, except that a name over 51 bytes is cut. The zero fill covers the
// unused name bytes and any thresholds missing from m.
std::vector<std::uint8_t> SerializeScreenMatrix(const ScreenMatrix& m) {
    std::vector<std::uint8_t> rec(kScreenRecordSize, 0);
    const std::size_t nameLength = std::min<std::size_t>(m.Name.size(), kScreenNameSize - 1);
    rec[0] = static_cast<std::uint8_t>(nameLength);
    std::memcpy(rec.data() + 1, m.Name.data(), nameLength);
    for (int b = 0; b < 4; ++b) {
        rec[kScreenWidthOffset + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(m.Width) >> (8 * b));
        rec[kScreenHeightOffset + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(m.Height) >> (8 * b));
    }
    std::memcpy(rec.data() + kScreenThresholdOffset, m.Thresholds.data(),
                std::min<std::size_t>(m.Thresholds.size(), kMatrixStoreSize));
    return rec;
}

// The span views the compiled-in array and copies nothing, so it stays valid for the whole run.
std::span<const std::uint8_t> BuiltinScreenRecord(const std::string& name) {
    if (name == kFineDitherName) return {builtin_screens::kFineDither, kScreenRecordSize};
    if (name == kClusteredStochName) return {builtin_screens::kFineDither1, kScreenRecordSize};
    if (name == kClusteredDotName) return {builtin_screens::kFineDither2, kScreenRecordSize};
    throw std::invalid_argument("no built-in screen named " + name);
}

// An unknown name throws before the dereference, which itself relies on each built-in record
// passing the parser.
ScreenMatrix BuiltinScreen(const std::string& name) { return *ParseScreenMatrix(BuiltinScreenRecord(name)); }

// Goes from specific to general: for the default driver and 300 x 300 it tries
// Novajet_4300x300.dmx, Novajet_4.dmx, then CustomScreen.dmx. An empty result means none exists.
std::string CustomScreenFileName(const ScreenFileSearch& where) {
    const std::string dir = WithSeparator(where.DataDir);
    const std::string d = dir + where.DriverId;
    return FirstExisting({Format("%s%dx%d.dmx", d.c_str(), where.XResolution, where.YResolution),
                          Format("%s.dmx", d.c_str()), Format("%s.dmx", (dir + "CustomScreen").c_str())});
}

// Each channel is searched on its own, so one may use a resolution-specific file while another
// ends at MultiScreen_2.dmx or at nothing.
std::string MultiScreenFileName(const ScreenFileSearch& where, int channel) {
    const std::string dir = WithSeparator(where.DataDir);
    const std::string d = dir + where.DriverId;
    return FirstExisting({Format("%s%dx%d_%d.dmx", d.c_str(), where.XResolution, where.YResolution, channel),
                          Format("%s_%d.dmx", d.c_str(), channel),
                          Format("%s_%d.dmx", (dir + "MultiScreen").c_str(), channel)});
}

ScreenLoadReport LoadScreenSource(HalftoneState& s, std::int32_t mode, const ScreenFileSearch& where) {
    ScreenLoadReport report;
    // An unknown mode returns before ResetScreens, leaving the current screens as they were.
    if (mode < kDitherErrorDiffusion || mode > kDitherMultiCustom) return report;
    ResetScreens(s);
    switch (mode) {
    case kDitherErrorDiffusion:
    // These modes load no matrix and keep what ResetScreens set up.
    case kDitherOrdered: break;
    // The empty path skips the file step and goes straight to the resource.
    case kDitherFineDispersed: InstallInStore(s, LoadWithFallback({}, kFineDitherName, report)); break;
    case kDitherClustered: InstallInStore(s, LoadWithFallback({}, kClusteredDotName, report)); break;
    case kDitherCustom:
        InstallInStore(s, LoadWithFallback(CustomScreenFileName(where), kClusteredStochName, report));
        break;
    case kDitherMultiCustom:
        for (int i = 0; i < kInkChannels; ++i) {
            const ScreenMatrix m = LoadWithFallback(MultiScreenFileName(where, i), kClusteredStochName, report);
            auto& screen = s.ChannelScreens[i];
            screen.Data = std::make_unique<std::uint8_t[]>(kMatrixStoreSize);
            std::memcpy(screen.Data.get(), m.Thresholds.data(), kMatrixStoreSize);
            screen.Width = m.Width;
            screen.Height = m.Height;
        }
        // Channel 0 doubles as the state's current matrix, so MatrixStore is filled in this mode
        // too.
        std::memcpy(s.MatrixStore.data(), s.ChannelScreens[0].Data.get(), kMatrixStoreSize);
        UseMatrix(s, s.MatrixStore.data(), s.ChannelScreens[0].Width, s.ChannelScreens[0].Height);
        break;
    }
    return report;
}

}  // namespace nj4
