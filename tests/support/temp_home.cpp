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

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (old_)
        ::setenv(name_.c_str(), old_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

// Services started by tests (a private cupsd, whose filters and backends run
// as another user) keep their folders under TMPDIR, so the home and its
// temporary folder must be open for others to pass through.
static std::string makeSharedTempFolder(const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    const fs::path folder = home / "tmp";
    fs::create_directories(folder);
    fs::permissions(home, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
    return folder.string();
}

TempHome::TempHome()
    : dir_("nj4-home-"), home_("OSTRANDRIP_HOME", dir_.path().string()),
      tmp_("TMPDIR", makeSharedTempFolder(dir_.path())) {}

}  // namespace nj4::test
