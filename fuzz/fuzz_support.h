// Shared by the fuzz targets: inputs as files for readers that take a path,
// and a private home folder so that no target touches the user's settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nj4::fuzz {

// A folder of this process's own, made once; OSTRANDRIP_HOME and TMPDIR
// point into it.
const std::filesystem::path& ScratchFolder();

// Writes the input to `name` in the scratch folder and returns its path.
std::filesystem::path InputFile(const std::uint8_t* data, std::size_t size, const std::string& name);

// Cuts an input into parts at a separator line, for targets that take
// several files per run (at most `most` parts; the rest goes to the last).
std::vector<std::string_view> SplitInput(const std::uint8_t* data, std::size_t size, std::string_view separator,
                                         std::size_t most);

// Keeps a value alive so that the optimiser cannot drop the work behind it.
template <typename T>
inline void Use(const T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

}  // namespace nj4::fuzz
