/*
 * Reads a file whole under a size limit that is applied twice. checkRegularFile tests type and
 * size by path before the file is opened, and readRegularFile counts again as the bytes arrive.
 * Failures detected by either leave as FileReadError, whose message names the file and whose
 * reason does not.
 */
#include "platform/file_read.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace nj4::platform {

namespace {

[[noreturn]] void cannotRead(const std::filesystem::path& file, const std::string& reason) {
    throw FileReadError("Cannot read " + file.string() + ": " + reason, reason);
}

}  // namespace

void checkRegularFile(const std::filesystem::path& file, std::uintmax_t limit) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec) cannotRead(file, ec.message());
    if (!std::filesystem::is_regular_file(status))
        throw FileReadError(file.string() + " is not a regular file", "not a regular file");
    // Asked only after the type test, since a size has no portable meaning for a device or a pipe.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) cannotRead(file, ec.message());
    if (size > limit)
        throw FileReadError(
            file.string() + " is " + std::to_string(size) + " bytes; at most " + std::to_string(limit) + " are read",
            std::to_string(size) + " bytes; at most " + std::to_string(limit) + " are read");
}

std::string readRegularFile(const std::filesystem::path& file, std::uintmax_t limit) {
    checkRegularFile(file, limit);
    std::ifstream in(file, std::ios::binary);
    if (!in) cannotRead(file, std::strerror(errno ? errno : EACCES));
    std::string text;
    // The file may grow after the check: never read more than the limit.
    char buffer[1 << 16];
    // A short last block makes read() fail although it delivered bytes, hence gcount: 70000 bytes
    // arrive as 65536, then 4464, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > limit)
            throw FileReadError(file.string() + " grew beyond " + std::to_string(limit) + " bytes while read",
                                "grew beyond " + std::to_string(limit) + " bytes while read");
    }
    if (in.bad()) cannotRead(file, std::strerror(errno ? errno : EIO));
    return text;
}

}  // namespace nj4::platform
