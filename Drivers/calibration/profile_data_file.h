// The files of the two-step profile sheets: the data file written with the
// tone-reproduction sheet (the request and the whole settings record, named
// by a checksum of its bytes) and the profile information file that the
// patch sheet leaves for the profile service (request, settings and the text
// of the tone-reproduction file the service returned).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "Drivers/calibration/profile_request.h"

namespace nj4::calibration {

inline constexpr std::size_t kSettingsRecordSize = 2248;
inline constexpr std::size_t kDataFileSize = kProfileRequestSize + kSettingsRecordSize;  // 3109

// h = h * 131 + b over the bytes, wrapping in 32 bits.
std::uint32_t dataChecksum(std::span<const std::uint8_t> bytes);

// The request followed by the settings record (2248 bytes).
std::vector<std::uint8_t> dataFileBytes(const ProfileRequest& request, std::span<const std::uint8_t> settings);
// "Novajet_4" + the checksum as 8 upper-case hexadecimal digits + ".tmp".
std::string dataFileName(std::span<const std::uint8_t> dataFileBytes);

// Reads a data file back; throws std::runtime_error naming the file when it
// cannot be read or is shorter than 3109 bytes.
struct DataFileContents {
    ProfileRequest request;
    std::vector<std::uint8_t> settings;  // 2248 bytes
};
DataFileContents readDataFile(const std::filesystem::path& file);

// The information file: data file bytes, then every line of the
// tone-reproduction file's text ended by CR LF.
std::vector<std::uint8_t> informationFileBytes(std::span<const std::uint8_t> dataFileBytes,
                                               const std::string& toneReproductionText);

// The default name offered for the information file: "ProfileInfo_" + the
// data file's name with the extension ".BIN".
std::string informationFileName(const std::string& dataFileName);

// Writes the bytes whole or not at all (platform::writeFileAtomically);
// throws platform::FileWriteError naming the file and the reason.
void writeWholeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace nj4::calibration
