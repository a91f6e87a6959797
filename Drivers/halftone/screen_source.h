// Screen sources: the ordered-dither matrix, the three built-in screens
// ("FINEDITHER", "FINEDITHER1", "FINEDITHER2"), a user's screen file or eight
// per-channel screen files (".dmx", the ScreenMatrix record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Drivers/halftone/halftone_state.h"

namespace nj4 {

// The ScreenMatrix record of screen files and of the built-in screens.
constexpr std::size_t kScreenRecordSize = 65596;
constexpr std::size_t kScreenNameSize = 52;
constexpr std::size_t kScreenWidthOffset = 52;
constexpr std::size_t kScreenHeightOffset = 56;
constexpr std::size_t kScreenThresholdOffset = 60;

struct ScreenMatrix {
    std::string Name;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint8_t> Thresholds;  // 65,536 bytes, column u at u * 256 + v
};

// Parses a record; nullopt (with the reason in *why) when the bytes are fewer
// than a record or a size lies outside 1..256.
std::optional<ScreenMatrix> ParseScreenMatrix(std::span<const std::uint8_t> bytes, std::string* why = nullptr);
std::vector<std::uint8_t> SerializeScreenMatrix(const ScreenMatrix& m);

// The compiled-in record of "FINEDITHER", "FINEDITHER1" or "FINEDITHER2";
// throws std::invalid_argument for any other name.
std::span<const std::uint8_t> BuiltinScreenRecord(const std::string& name);
ScreenMatrix BuiltinScreen(const std::string& name);

// Dither modes of the settings.
enum DitherMode : std::int32_t {
    kDitherErrorDiffusion = 0,
    kDitherOrdered = 1,
    kDitherFineDispersed = 2,
    kDitherClustered = 3,
    kDitherCustom = 4,
    kDitherMultiCustom = 5,
};

// Where the screen files are searched: the data folder (with or without a
// trailing separator), the driver identifier and the job's resolution.
struct ScreenFileSearch {
    std::string DataDir;
    std::string DriverId = "Novajet_4";
    std::int32_t XResolution = 300;
    std::int32_t YResolution = 300;
};

std::string CustomScreenFileName(const ScreenFileSearch& where);
std::string MultiScreenFileName(const ScreenFileSearch& where, int channel);

// What LoadScreenSource used; notes name screen files that were refused
// (damaged or short) and replaced by the built-in screen.
struct ScreenLoadReport {
    std::vector<std::string> Sources;  // one per loaded matrix: a file path or a resource name
    std::vector<std::string> Notes;
};

// Loads the matrix (or matrices) for the dither mode into the state.
ScreenLoadReport LoadScreenSource(HalftoneState& s, std::int32_t mode, const ScreenFileSearch& where);

}  // namespace nj4
