#include "temp_home.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace nj4::test {

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TempHome::TempHome() : dir_("nj4-home-") {
    if (const char* old = std::getenv("OSTRANDRIP_HOME")) {
        hadHome_ = true;
        oldHome_ = old;
    }
    ::setenv("OSTRANDRIP_HOME", dir_.path().c_str(), 1);
}

TempHome::~TempHome() {
    if (hadHome_) ::setenv("OSTRANDRIP_HOME", oldHome_.c_str(), 1);
    else ::unsetenv("OSTRANDRIP_HOME");
}

}  // namespace nj4::test
