// Files written whole or not at all: the bytes go to a temporary file next to
// the target, are flushed to disk, and the temporary file is renamed over the
// target. On any failure the temporary file is removed and the target is left
// as it was.
#pragma once

#include <filesystem>
#include <string_view>

namespace nj4::profilebuild {

// Throws std::runtime_error naming the file and the system's reason.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace nj4::profilebuild
