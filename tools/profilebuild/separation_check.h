// How well a profile's ink table reproduces colours: each measured patch
// within the ink limit is taken as a target (its colour relative to the
// paper, in the driver's JAB space), looked up in the ink table as the driver
// does with gamut mapping and black generation off, and the inks found are
// sent through the printer model; the report compares the result with the
// measured colour.
#pragma once

#include "model_check.h"

#include <filesystem>

namespace nj4::profilebuild {

// inkLimit as a fraction of one full ink (3.0 = 300 %); patches above it are skipped.
CheckReport checkSeparation(const ForwardModel& model, const std::filesystem::path& inkTable,
                            const std::vector<Patch>& patches, double inkLimit);

}  // namespace nj4::profilebuild
