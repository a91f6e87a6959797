// Files written whole or not at all. Each file's bytes go to a temporary file
// next to it and are flushed to disk; only when every file of the set is
// staged are they renamed over their targets, so a failure part-way leaves
// every target as it was and removes the temporary files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nj4::profilebuild {

class StagedFiles {
public:
    StagedFiles() = default;
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    ~StagedFiles();  // removes whatever was staged and not committed

    // Writes the bytes to a temporary file next to `file`. Throws
    // std::runtime_error naming the file and the system's reason.
    void stage(const std::filesystem::path& file, std::string_view bytes);
    // Renames the staged files over their targets in the order staged.
    void commit();

private:
    struct Staged {
        std::filesystem::path target, temp;
    };
    std::vector<Staged> staged_;
};

// One file, staged and committed.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Throws std::runtime_error when no file can be created in `folder`.
void checkWritableFolder(const std::filesystem::path& folder);

}  // namespace nj4::profilebuild
