// The ink table of a profile: for every CXYZ grid point (65^3) the inks whose
// modelled colour is nearest to the point's JAB colour, after unprintable
// colours have been turned towards the printer's primaries (PrimaryPull) and moved
// into the gamut (ChromaLimit::clip). The file form
// is the 104-byte header starting with the int32 567 and 8 bytes per entry
// (black, cyan, magenta, yellow, two extra inks, two unused), u outermost.
#pragma once

#include "gamut_surface.h"
#include "primary_pull.h"
#include "printer_space.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace nj4::profilebuild {

// Called with the number of finished u slices (of those asked for), in increasing order.
using SliceProgress = std::function<void(int done, int total)>;

// The whole file image. Worker threads split the u slices between them; each
// slice is computed from its own starting points only, so the bytes do not
// depend on the number of threads.
// `slices` limits the work to u slices [first, last] (the others stay zero),
// for looking at part of a table quickly.
struct SliceRange {
    int first = 0, last = 64;
};
// `turn` turns unprintable colours towards the printer's primaries before they are clipped.
std::vector<std::uint8_t> buildInkTable(const PrinterSpace& space, const ChromaLimit& limit, int threads,
                                        const SliceProgress& progress = {}, SliceRange slices = {},
                                        const PrimaryPull& turn = {});

// The entry bytes of one ink mix (amounts 0..255, rounded half to even).
std::array<std::uint8_t, 8> inkEntry(const Cmyk& inks);

}  // namespace nj4::profilebuild
