// Chart pictures printed as jobs of the driver: an ink picture through the
// bitmap job loop with the direct-ink row type, a split pair through the
// same loop with the ink-bitmap rows; both at 100 dpi.
#pragma once

#include <string>

#include "Drivers/calibration/ink_picture.h"
#include "Drivers/plugin/driver.h"

namespace nj4::calibration {

// Job and document names of the calibration prints.
inline constexpr const char* kTestPageJob = "Test Page";
inline constexpr const char* kTestPageDocument = "OstrandRip Test Page";
inline constexpr const char* kProfileSheetJob = "Custom Profile";
inline constexpr const char* kProfileSheetDocument = "OstrandRip ProfileSheet";

// Returns 1 when a step of the job failed (after the problem question).
// A curve gamma of 0 keeps the profile's ink curves; any other value
// replaces them by a gamma curve for the job.
std::uint8_t printInkPicture(Driver& d, const InkPicture& picture, const std::string& jobName,
                             const std::string& docName, float curveGamma);
std::uint8_t RipInkBitmaps(Driver& d, const SplitInkPictures& pictures, const std::string& jobName,
                           const std::string& docName);

}  // namespace nj4::calibration
