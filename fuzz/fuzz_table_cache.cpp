// A separation table cache file as a job finds it in its cache folder
// (planted, cut short or grown): the first byte picks the ink count, the
// next two how far the file's size is off the size the cache needs, the rest
// is repeated into the tables. A read either refuses the file or gives
// tables that separate rows.
#include <cstdint>
#include <fstream>
#include <vector>

#include "Drivers/separation/separation_rows.h"
#include "Drivers/separation/separation_state.h"
#include "Drivers/separation/table_cache.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int kInkCounts[] = {4, 6, 8};
constexpr std::int32_t kRowWidth = 17;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int inks = kInkCounts[data[0] % 3];
    const int offBy = int(data[1] % 5) - 2;  // -2..2 whole tables, 0 most often by the dictionary
    const std::size_t extra = data[2] % 4;   // a few stray bytes
    const std::size_t bytes = nj4::kTableBytes * std::size_t(inks + offBy > 0 ? inks + offBy : 0) + extra;
    std::vector<char> file(bytes);
    for (std::size_t i = 0; i < bytes; ++i) file[i] = size > 3 ? char(data[3 + i % (size - 3)]) : char(i);
    const auto path = nj4::TableCacheName(0x12345678u, nj4::fuzz::ScratchFolder());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), std::streamsize(file.size()));

    nj4::SeparationState s;
    if (!nj4::ReadTableCache(path, s, inks)) return 0;
    nj4::PrepareSeparationRows(s, kRowWidth, 1, inks);
    std::vector<std::uint8_t> planes[3];
    for (int p = 0; p < 3; ++p)
        for (std::int32_t x = 0; x < kRowWidth; ++x) planes[p].push_back(std::uint8_t(x * 15 + p * 85));
    nj4::SeparateRow(s, planes[0].data(), planes[1].data(), planes[2].data(), nullptr, kRowWidth);
    nj4::fuzz::Use(s);
    nj4::FreeSeparationRows(s);
    return 0;
}
