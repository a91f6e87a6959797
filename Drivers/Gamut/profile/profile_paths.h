// Where a profile and its ink table are found.
#pragma once

#include <filesystem>
#include <string>

namespace nj4 {

inline constexpr std::size_t kProfileNameCapacity = 255;

// A name without a folder part lives in the host program's "Profiles"
// folder; the result is cut to 255 characters. An empty name stays empty.
std::filesystem::path ResolveProfilePath(const std::string& name, const std::filesystem::path& hostProgramFolder);

// The ink table named by "CIECAM97LUT" in "Lookup Tables" (a bare name is
// taken from the profile's folder), else the profile's path with the
// extension ".LUT" when that file exists; empty when there is none.
std::filesystem::path InkTablePathForProfile(const std::filesystem::path& profile);

// The printer model the profile was built from: "PRINTERMODEL" of "Lookup
// Tables", else the profile's path with the extension ".fwd", the same way.
std::filesystem::path PrinterModelPathForProfile(const std::filesystem::path& profile);

}  // namespace nj4
