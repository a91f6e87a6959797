// Small pictures written with the format libraries, for reader tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nj4::test {

struct TestPicture {
    int width = 0, height = 0, channels = 0;
    std::vector<std::uint8_t> pixels;  // rows top-down, channels interleaved
    std::uint8_t at(int x, int y, int c) const { return pixels[(std::size_t(y) * width + x) * channels + c]; }
};

TestPicture MakeTestPicture(int width, int height, int channels);
void WritePng(const std::filesystem::path& file, const TestPicture& p, int dpi = 0);
void WriteTiff(const std::filesystem::path& file, const TestPicture& p, int dpi = 0, int bits = 8);
void WriteJpeg(const std::filesystem::path& file, const TestPicture& p);
void WritePnm(const std::filesystem::path& file, const TestPicture& p);

}  // namespace nj4::test
