// Rewriting the table entries around one RGB colour with the inks of a Lab
// colour, for the rest of the current job.
#pragma once

#include <cstdint>

#include "Drivers/separation/table_builder.h"

namespace nj4 {

// Nothing without tables. Otherwise loads the job's profile with its ink
// table, converts (L, a, b) with the gamut mapping switched off (the job
// record's disabled flag is restored afterwards) and writes the result into
// every grid point ((i + 2) / 4, (j + 2) / 4, (k + 2) / 4) for the integer
// i, j, k within `radius` of R, G, B that lie in 0..255; then reloads the
// profile without its table. The cache file is not rewritten.
void InsertSpotColor(SeparationState& s, ProfileState& profile, ColourCore& core, const TableJob& job,
                     GmaSettings& jobGma, int R, int G, int B, int radius, int L, int a, int b);

}  // namespace nj4
