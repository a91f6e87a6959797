// A fresh temporary folder set as OSTRANDRIP_HOME (and TMPDIR for tests that
// ask for it) for the life of the object; removed afterwards.
#pragma once

#include <filesystem>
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

class TempHome {
public:
    TempHome();
    ~TempHome();
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string oldHome_;
    bool hadHome_ = false;
};

}  // namespace nj4::test
