// A PNG written row by row (grey or RGB, 8 bits), under a temporary name
// that is renamed into place when the last row is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace nj4::decode {

class PngWriter {
public:
    PngWriter(const std::string& path, std::uint32_t width, std::uint32_t height, bool rgb);
    ~PngWriter();  // removes the temporary file when finish() was not reached
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    void writeRow(const std::uint8_t* row);
    void finish();

private:
    std::string path_, temp_;
    std::string message_;  // libpng's error text, set just before its long jump
    std::FILE* file_ = nullptr;
    void* png_ = nullptr;
    void* info_ = nullptr;
    bool done_ = false;
};

}  // namespace nj4::decode
