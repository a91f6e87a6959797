// The printer's colour-to-ink table: 65^3 entries of six ink amounts indexed
// by CXYZ, read from the profile's ".LUT" file and looked up trilinearly.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "Drivers/Gamut/color_types.h"

namespace nj4 {

constexpr int kInkGrid = 65;
// Inks an ink-table entry holds (its other two bytes are unused).
constexpr int kInkTableChannels = 6;
constexpr int kInkEntryBytes = 8;
constexpr int kInkHeaderBytes = 104;
constexpr std::int32_t kInkTableMagic = 567;
constexpr std::size_t kInkTableEntriesBytes = std::size_t(kInkGrid) * kInkGrid * kInkGrid * kInkEntryBytes;

// Six ink amounts, 0 = none .. 255 = full: black, cyan, magenta, yellow and
// the two extra inks.
using Inks = std::array<std::uint8_t, 6>;

struct InkTable {
    bool loaded = false;  // a file was read (valid or not)
    bool valid = false;   // header starts with 567 and all entries were read
    std::array<std::uint8_t, kInkHeaderBytes> header{};
    // entry (i, j, k) at ((i*65 + j)*65 + k)*8; i from u, j from v, k from w.
    std::vector<std::uint8_t> entries;
};

// Replaces any table by the file's. A missing file leaves none; a file with
// another header or fewer bytes than a full table stays loaded but invalid.
// An unreadable file leaves none.
void LoadInkTable(InkTable& t, const std::filesystem::path& file);
void FreeInkTable(InkTable& t);
// Trilinear lookup, each amount rounded half to even; six zeros when invalid.
Inks LookupInks(const InkTable& t, const Cxyz& c);

}  // namespace nj4
