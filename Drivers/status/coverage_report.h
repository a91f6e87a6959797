// The "Ink Coverage" page as text: one line per ink of the job with its
// percentage, in the page's order (cyan, magenta, yellow, black, orange,
// green, red, blue).
#pragma once

#include <string>

#include "separation_view.h"

namespace nj4::status {

std::string coverageReport(const CoverageView& coverage, int separationInks);

}  // namespace nj4::status
