// A fresh temporary folder set as OSTRANDRIP_HOME for the life of the object,
// with TMPDIR pointing at a "tmp" folder inside it, so that per-user files and
// temporary files (such as separation caches) never leak between tests or
// into the machine's shared folders. Both are restored and removed afterwards.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace nj4::test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "nj4-test-");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

class TempHome {
public:
    TempHome();
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path tempFolder() const { return dir_.path() / "tmp"; }

private:
    TempDir dir_;
    ScopedEnv home_;
    ScopedEnv tmp_;
};

}  // namespace nj4::test
