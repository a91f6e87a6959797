/*
 * Gives targets a temporary folder, writes inputs into it as files and cuts inputs into views. The
 * first call of ScratchFolder also sets the environment, so it must come before code that reads
 * those variables; InputFile makes that call itself.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace nj4::fuzz {

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "nj4-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real path from here on.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
        const std::filesystem::path home = std::filesystem::path(pattern) / "home";
        std::filesystem::create_directories(home);
        ::setenv("OSTRANDRIP_HOME", home.c_str(), 1);
        ::setenv("TMPDIR", pattern.c_str(), 1);
        ::setenv("OSTRANDRIP_STATUS", "quiet", 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

std::filesystem::path InputFile(const std::uint8_t* data, std::size_t size, const std::string& name) {
    const std::filesystem::path file = ScratchFolder() / name;
    // Truncating keeps the tail of a longer earlier input out of this one; the stream is closed on
    // return, before a caller can open the path.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

std::vector<std::string_view> SplitInput(const std::uint8_t* data, std::size_t size, std::string_view separator,
                                         std::size_t most) {
    std::vector<std::string_view> parts;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    // Stops one part early to leave room for the rest: "a|b|c" cut at "|" with most 2 gives "a"
    // and "b|c". The views point into data, which must outlive them.
    while (parts.size() + 1 < most) {
        const std::size_t at = rest.find(separator);
        if (at == std::string_view::npos) break;
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + separator.size());
    }
    parts.push_back(rest);
    return parts;
}

}  // namespace nj4::fuzz
