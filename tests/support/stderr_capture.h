// Sends this process's stderr into a file while it lives (so stderr is no
// terminal either) and hands back what was written there.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/file_contents.h"

namespace nj4::test {

class StderrCapture {
public:
    explicit StderrCapture(std::filesystem::path file) : file_(std::move(file)) {
        std::fflush(stderr);
        saved_ = dup(2);
        std::FILE* f = std::fopen(file_.c_str(), "w");
        dup2(fileno(f), 2);
        std::fclose(f);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture() { finish(); }

    // Gives stderr back (once) and returns everything captured.
    std::string finish() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, 2);
            close(saved_);
            saved_ = -1;
        }
        return readFileText(file_);
    }

private:
    std::filesystem::path file_;
    int saved_ = -1;
};

}  // namespace nj4::test
