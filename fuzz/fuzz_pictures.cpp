// Pictures of every format the command reads (PNG, TIFF, JPEG, PNM/PAM):
// opened by their first bytes and read row by row, or refused.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "hosts/pictures/picture_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = nj4::fuzz::InputFile(data, size, "fuzz.picture");
    try {
        auto reader = nj4::pictures::OpenPicture(file);
        const auto& info = reader->info();
        std::vector<std::uint8_t> row(std::size_t(info.width) * std::size_t(info.channels));
        for (std::int32_t y = 0; y < info.height; ++y) {
            reader->readRow(row.data());
            nj4::fuzz::Use(row[0]);
        }
    } catch (const nj4::pictures::PictureError&) {}
    return 0;
}
