// The options of a job as the filter sees them: the PPD's defaults with the
// job's own options (the filter's fifth argument) over them.
#pragma once

#include <string>

#include "print_options.h"

namespace nj4::cups {

// `ppdPath` may be empty or name a missing file (no defaults then).
OptionMap ppdDefaults(const std::string& ppdPath);
// Parses a CUPS option string ("a=b c='d e'") over `base`.
OptionMap withJobOptions(OptionMap base, const std::string& jobOptions);

}  // namespace nj4::cups
