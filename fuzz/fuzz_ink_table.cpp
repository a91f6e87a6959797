// An ink table file (.LUT) as a profile load finds it: the first byte picks
// the file's length (the input as it stands, or its header followed by its
// entries repeated to a whole table, a table cut short by a few bytes, or
// one with bytes after it), the rest is the file. A loaded table is looked
// up across the colour cube.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Drivers/Gamut/ink_table.h"
#include "fuzz/fuzz_support.h"

namespace {

std::vector<std::uint8_t> FileBytes(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data + 1, data + size);
    const int mode = data[0] % 4;
    if (mode == 0 || file.empty()) return file;
    const std::size_t whole = nj4::kInkHeaderBytes + nj4::kInkTableEntriesBytes;
    const std::size_t length = mode == 1 ? whole : mode == 2 ? whole - 1 - data[0] % 7 : whole + 1 + data[0] % 7;
    const std::size_t given = file.size();
    file.resize(length);
    const std::size_t from = std::min<std::size_t>(given, nj4::kInkHeaderBytes);
    for (std::size_t i = given; i < length; ++i)
        file[i] = given > from ? file[from + (i - from) % (given - from)] : std::uint8_t(i);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto bytes = FileBytes(data, size);
    const auto file = nj4::fuzz::InputFile(bytes.data(), bytes.size(), "fuzz.LUT");
    nj4::InkTable t;
    nj4::LoadInkTable(t, file);
    if (t.valid)
        for (double v : {0.0, 0.2, 0.5, 0.95, 1.0}) nj4::fuzz::Use(nj4::LookupInks(t, nj4::Cxyz{v, v * 0.9, 1.0 - v}));
    nj4::FreeInkTable(t);
    return 0;
}
