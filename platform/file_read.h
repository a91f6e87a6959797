// Files read whole: only regular files, and only up to a size limit, so that
// a device (/dev/zero), a pipe or a runaway file named as an input gives a
// clear error instead of reading without end.
//
//   const std::string text = nj4::platform::readRegularFile(path, kIniFileLimit);
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace nj4::platform {

// Size limits of the files the project reads whole.
inline constexpr std::uintmax_t kMiB = 1024 * 1024;
// INI files: settings, profiles with their gamut sections.
inline constexpr std::uintmax_t kIniFileLimit = 64 * kMiB;
// Colour measurement files (CGATS).
inline constexpr std::uintmax_t kMeasurementFileLimit = 64 * kMiB;
// Printer files decoded or proofed in memory.
inline constexpr std::uintmax_t kPrinterFileLimit = 1024 * kMiB;

// "F is not a regular file", "F is N bytes; at most M are read", or the
// system's reason when it cannot be opened or read.
class FileReadError : public std::runtime_error {
public:
    FileReadError(std::string message, std::string reason)
        : std::runtime_error(std::move(message)), reason_(std::move(reason)) {}
    // The reason alone: "not a regular file", "N bytes; at most M are
    // read" or the system's text.
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// Throws FileReadError unless `file` (after symbolic links) is a regular file
// of at most `limit` bytes. A missing file throws as well.
void checkRegularFile(const std::filesystem::path& file, std::uintmax_t limit);

// The whole file, checked as above.
std::string readRegularFile(const std::filesystem::path& file, std::uintmax_t limit);

}  // namespace nj4::platform
