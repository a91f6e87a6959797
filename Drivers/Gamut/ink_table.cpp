/*
 * Loads a binary colour-to-ink table and interpolates ink amounts from it. LoadInkTable first
 * frees the old table and sets valid only after the magic number and a full set of entries have
 * been read. LookupInks relies on that flag alone before it indexes the entries, so valid must not
 * be set while they are incomplete.
 */
#include "Drivers/Gamut/ink_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace nj4 {
namespace {

constexpr int kLast = kInkGrid - 1;
constexpr double kHalf = 32;

struct Axis {
    int i0, i1;
    double f;
};

Axis GridAxis(double x) {
    // Maps -1..1 onto grid positions 0..64: 0.51 becomes 48.32, so i0 is 48, i1 is 49 and f is
    // 0.32. At 64 both indices are 64 and f is 0, which keeps the lookup inside the table.
    double X = kHalf * x + kHalf;
    if (!(X >= 0)) X = 0;  // also NaN
    if (X > kLast) X = kLast;
    const int i0 = static_cast<int>(X);
    return {i0, std::min(i0 + 1, kLast), X - i0};
}

}  // namespace

void FreeInkTable(InkTable& t) {
    t.loaded = false;
    t.valid = false;
    t.header.fill(0);
    // Swapping with a temporary gives the memory back, which clear() need not do.
    std::vector<std::uint8_t>().swap(t.entries);
}

void LoadInkTable(InkTable& t, const std::filesystem::path& file) {
    FreeInkTable(t);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    in.read(reinterpret_cast<char*>(t.header.data()), kInkHeaderBytes);
    const bool wholeHeader = in.gcount() == kInkHeaderBytes;
    std::int32_t magic = 0;
    std::memcpy(&magic, t.header.data(), sizeof magic);
    t.loaded = true;
    if (!wholeHeader || magic != kInkTableMagic) return;
    t.entries.assign(kInkTableEntriesBytes, 0);
    in.read(reinterpret_cast<char*>(t.entries.data()), static_cast<std::streamsize>(kInkTableEntriesBytes));
    if (static_cast<std::size_t>(in.gcount()) != kInkTableEntriesBytes) {
        std::vector<std::uint8_t>().swap(t.entries);  // cut short: stays invalid
        return;
    }
    t.valid = true;
}

Inks LookupInks(const InkTable& t, const Cxyz& c) {
    Inks out{};
    if (!t.valid) return out;
    const Axis u = GridAxis(c.u), v = GridAxis(c.v), w = GridAxis(c.w);
    double sum[kInkTableChannels] = {};
    const std::uint8_t* base = t.entries.data();
    for (int a = 0; a < 2; ++a) {
        const int i = a ? u.i1 : u.i0;
        const double wu = a ? u.f : 1 - u.f;
        for (int b = 0; b < 2; ++b) {
            const int j = b ? v.i1 : v.i0;
            const double wuv = wu * (b ? v.f : 1 - v.f);
            for (int d = 0; d < 2; ++d) {
                const int k = d ? w.i1 : w.i0;
                // The eight weights sum to 1, so a grid cell with equal corners returns their
                // amount.
                const double weight = wuv * (d ? w.f : 1 - w.f);
                const std::uint8_t* e = base + (std::size_t((i * kInkGrid + j) * kInkGrid + k) * kInkEntryBytes);
                for (int ch = 0; ch < kInkTableChannels; ++ch) sum[ch] += weight * e[ch];
            }
        }
    }
    for (int ch = 0; ch < kInkTableChannels; ++ch)
        out[ch] = static_cast<std::uint8_t>(std::clamp(std::lrint(sum[ch]), 0L, 255L));  // halves to even
    return out;
}

}  // namespace nj4
