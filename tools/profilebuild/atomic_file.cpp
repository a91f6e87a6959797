/*
 * Replaces files by writing hidden temporaries beside them and renaming these into place. Staging
 * leaves a flushed, closed temporary and records it; committing renames the records in order and
 * drops each one that succeeds. The destructor deletes whatever is still recorded, so an exception
 * needs no extra cleanup by the caller.
 */
#include "atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace nj4::profilebuild {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const char* what, int error) {
    throw std::runtime_error("cannot write " + file.string() + ": " + what + ": " + std::strerror(error));
}

// A bare file name has an empty parent, which stands for the current folder. The temporary must
// share the target's folder because rename cannot cross file systems.
std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// A new empty temporary file in `folder`; returns its descriptor and name.
int makeTemp(const std::filesystem::path& folder, const std::string& stem, std::string& name) {
    // mkstemp overwrites the six X characters in place, so the caller's string ends up holding the
    // real name.
    name = (folder / ("." + stem + ".XXXXXX")).string();
    return ::mkstemp(name.data());
}

}  // namespace

StagedFiles::~StagedFiles() {
    for (const auto& s : staged_) ::unlink(s.temp.c_str());
}

void StagedFiles::stage(const std::filesystem::path& file, std::string_view bytes) {
    std::string temp;
    int fd = makeTemp(folderOf(file), file.filename().string(), temp);
    if (fd < 0) fail(file, "creating a temporary file", errno);
    // Saves errno first, as close and unlink may overwrite it before the message is built.
    auto abandon = [&](const char* what) {
        int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        fail(file, what, error);
    };
    // write may accept only part of the data: if 4096 of 10000 bytes go through, the next call
    // offers the other 5904. Empty input skips the loop and stages an empty file.
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon("writing");
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp creates the file readable by its owner alone, and the rename would carry that mode
    // to the target.
    if (::fchmod(fd, 0644) != 0) abandon("setting permissions");
    // Must precede the rename, or a crash could leave the target's name on data that never reached
    // the disk.
    if (::fsync(fd) != 0) abandon("flushing");
    // Does not use abandon, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        fail(file, "closing", error);
    }
    staged_.push_back({file, temp});
}

void StagedFiles::commit() {
    while (!staged_.empty()) {
        const Staged s = staged_.front();
        // On failure this entry and the later ones stay recorded for the destructor, while targets
        // already renamed keep their new contents.
        if (::rename(s.temp.c_str(), s.target.c_str()) != 0) fail(s.target, "renaming the temporary file", errno);
        staged_.erase(staged_.begin());
    }
}

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    StagedFiles files;
    files.stage(file, bytes);
    files.commit();
}

// Tests by really creating and deleting a file.
void checkWritableFolder(const std::filesystem::path& folder) {
    std::string temp;
    int fd = makeTemp(folder, "write-test", temp);
    if (fd < 0) {
        int error = errno;
        throw std::runtime_error("cannot write into the folder " + folder.string() + ": " + std::strerror(error));
    }
    ::close(fd);
    ::unlink(temp.c_str());
}

}  // namespace nj4::profilebuild
