// The build identifier a profile shares with its ink table and its printer
// model. A profile build writes the three files one rename after another; a
// build cut short in between leaves files of two builds side by side, which
// the loaders refuse by their differing identifiers. Files made before
// identifiers existed carry none and are taken as they are.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/ini.h"

namespace nj4 {

// Sixteen hex digits, different for every build.
std::string NewBuildId();

// Where the ink table's header keeps the identifier: "BUILD_ID=" and the
// digits, after the header's text.
inline constexpr std::size_t kInkHeaderBuildIdOffset = 72;
inline constexpr std::size_t kInkHeaderBuildIdSize = 32;

// Writes the identifier into an ink table header (at least kInkHeaderBytes).
void PutInkTableBuildId(std::span<std::uint8_t> header, const std::string& id);
// The identifier of an ink table header; empty when it has none.
std::string InkTableBuildId(std::span<const std::uint8_t> header);
// The identifier of a profile; empty when it has none.
std::string ProfileBuildId(const platform::IniFile& profile);

// Thrown when a profile's ink table or model comes from another build.
class ProfileSetMismatch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ProfileSetMismatch naming both files when both identifiers are
// present and differ.
void CheckSameBuild(const std::filesystem::path& profile, const std::string& profileId,
                    const std::filesystem::path& other, const std::string& otherId);

}  // namespace nj4
