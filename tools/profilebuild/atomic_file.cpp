#include "atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace nj4::profilebuild {

namespace {
[[noreturn]] void fail(const std::filesystem::path& file, const char* what, int error) {
    throw std::runtime_error("cannot write " + file.string() + ": " + what + ": " + std::strerror(error));
}
}  // namespace

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    std::string temp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    if (file.parent_path().empty()) temp = "." + file.filename().string() + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) fail(file, "creating a temporary file", errno);
    auto abandon = [&](const char* what) {
        int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        fail(file, what, error);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon("writing");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, 0644) != 0) abandon("setting permissions");
    if (::fsync(fd) != 0) abandon("flushing");
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        fail(file, "closing", error);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        fail(file, "renaming the temporary file", error);
    }
}

}  // namespace nj4::profilebuild
