// Files replaced whole or not at all: the one way this project writes a file.
//
// Every file the project writes (INI files, printer files, separation caches,
// host settings, profiles, ink tables, screens, previews, decoded pictures)
// goes through AtomicFile or writeFileAtomically:
//
//   - The bytes go to a temporary file in the target's folder, named
//     ".<target name>.nj4tmp.<process number>.XXXXXX" (isAtomicTemporary()
//     recognises it, and the older form without the process number), so
//     the rename that puts it in place never crosses a file system.
//   - commit() flushes the data to disk, gives the file the target's current
//     permissions (or the umask's default for a new file) and renames it over
//     the target. Readers see the old file or the new one, never half of one.
//   - A target that is a device or a pipe (/dev/null, a printer port, a
//     FIFO) has no contents to keep and must stay what it is: it is opened
//     and written directly, with no temporary and no rename.
//   - Any failure, or destruction without commit(), removes the temporary
//     and leaves the target as it was. Temporaries a killed process left
//     (its process is gone, or older than a day) are removed when their
//     folder is next written.
//
// Durability (AtomicOptions::sync):
//   Sync::None          no fsync: for outputs that are cheap to make again
//                       (previews, decoded pictures).
//   Sync::Data          fsync the data before the rename (default): after a
//                       crash the target holds the old or the new contents.
//   Sync::DataAndFolder also fsync the folder after the rename, so the new
//                       name itself survives a power loss.
//
// Errors throw FileWriteError: what() reads "Cannot write FILE: REASON";
// file(), reason() and error() let a caller compose a message of its own.
//
//   nj4::platform::writeFileAtomically(path, bytes);
//
//   nj4::platform::AtomicFile out(path);          // streaming
//   out.write(header); out.write(rows);
//   out.commit();
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nj4::platform {

enum class Sync { None, Data, DataAndFolder };

struct AtomicOptions {
    Sync sync = Sync::Data;
    // Creates the target's missing parent folders before writing.
    bool createFolders = false;
};

class FileWriteError : public std::runtime_error {
public:
    FileWriteError(std::filesystem::path file, std::string reason, int error = 0);
    const std::filesystem::path& file() const { return file_; }
    const std::string& reason() const { return reason_; }
    int error() const { return error_; }  // the errno behind it; 0 when none

private:
    std::filesystem::path file_;
    std::string reason_;
    int error_;
};

// The marker in every temporary's name.
inline constexpr std::string_view kAtomicTempMarker = ".nj4tmp.";
// A temporary this old was left by a process that died while writing: the
// first write into its folder by a later process removes it.
inline constexpr std::chrono::hours kStaleTemporaryAge{24};

// True when `file`'s name is one of this writer's temporaries.
bool isAtomicTemporary(const std::filesystem::path& file);

class AtomicFile {
public:
    // Creates the temporary; throws FileWriteError when it cannot.
    explicit AtomicFile(std::filesystem::path target, AtomicOptions options = {});
    ~AtomicFile();  // removes the temporary unless committed
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes; throws FileWriteError (the temporary stays until the
    // object goes or abandon() is called).
    void write(const void* data, std::size_t size);
    void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
    // For streams that report a short write: returns how many bytes the file
    // took; on a failure sets `error` to the errno and keeps the temporary.
    std::size_t writeSome(const void* data, std::size_t size, int& error) noexcept;

    // Puts the file in place. Throws FileWriteError; the temporary is gone
    // either way.
    void commit();
    // Removes the temporary now. Never throws.
    void abandon() noexcept;

    bool open() const { return fd_ >= 0; }
    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporary() const { return temp_; }

private:
    friend class StagedFiles;
    void seal();    // permissions, flush and close: the bytes are final
    void rename();  // the temporary over the target
    [[noreturn]] void fail(const std::string& step, int error);

    std::filesystem::path target_, temp_;
    AtomicOptions options_;
    int fd_ = -1;
    bool direct_ = false;  // a device or pipe, written in place
};

// One file, whole.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, AtomicOptions options = {});

// A set of files that replace their targets together: each is staged
// (written to its temporary) first, and only when all are staged are they
// renamed in the order staged. A failure while staging leaves every target
// as it was.
class StagedFiles {
public:
    explicit StagedFiles(AtomicOptions options = {}) : options_(options) {}
    void stage(const std::filesystem::path& file, std::string_view bytes);
    void commit();  // throws FileWriteError naming the first file that failed

private:
    AtomicOptions options_;
    std::vector<AtomicFile> staged_;
};

// Throws std::runtime_error ("cannot write into the folder F: REASON") when
// no file can be created in `folder`.
void checkWritableFolder(const std::filesystem::path& folder);

}  // namespace nj4::platform
