// PNG files (8-bit grey or RGB), written through AtomicFile: the one PNG
// writer of the project, for previews, decoded pictures and charts.
//
// Rows are streamed, so a picture never has to be held whole. A failure at
// any point (folder not writable, disk full, libpng error), or a writer
// destroyed before finish(), leaves nothing behind: no temporary file, no
// open handle, the target as it was. Errors throw FileWriteError
// ("Cannot write FILE: REASON").
//
//   nj4::platform::PngWriter png(path, width, height, nj4::platform::PngColour::Rgb);
//   for (...) png.writeRow(row);      // width * channels bytes
//   png.finish();
//
//   nj4::platform::writePng(path, width, height, PngColour::Rgb, pixels, stride);
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/atomic_file.h"

namespace nj4::platform {

enum class PngColour { Grey, Rgb };

class PngWriter {
public:
    PngWriter(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height, PngColour colour,
              AtomicOptions options = {Sync::None});
    ~PngWriter();  // unfinished: the temporary is removed
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // One row of width * channels bytes, top row first.
    void writeRow(const std::uint8_t* row);
    // Writes the end of the file and puts it in place; every row must have
    // been written.
    void finish();

private:
    struct Encoder;
    AtomicFile file_;
    std::unique_ptr<Encoder> encoder_;
    std::uint32_t height_, rows_ = 0;
};

// A whole picture; `stride` is the distance between rows in bytes.
void writePng(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height, PngColour colour,
              const std::uint8_t* pixels, std::size_t stride, AtomicOptions options = {Sync::None});

}  // namespace nj4::platform
