// Measurements of a printed patch chart, taken with an instrument that knows
// only where each patch is: the measurement file (CGATS with SAMPLE_ID or
// SAMPLE_LOC and LAB_L LAB_A LAB_B or XYZ_X XYZ_Y XYZ_Z) is matched with the
// chart's description (SAMPLE_ID, SAMPLE_LOC and the ink amounts of every
// patch, as `novajet4 chart ... --cgats` writes it), by location when both
// name locations, otherwise by sample number.
#pragma once

#include <filesystem>
#include <string>

#include "measurements.h"

namespace nj4::profilebuild {

// Every patch of the description with its measured colour. Throws
// MeasurementError naming the file and line of a measurement that is not on
// the chart, a patch measured twice, or a patch of the chart without a
// measurement.
MeasurementSet mergeChartMeasurements(const std::string& measurementText, const std::string& measurementSource,
                                      const std::string& descriptionText, const std::string& descriptionSource);
MeasurementSet readChartMeasurements(const std::filesystem::path& measurements,
                                     const std::filesystem::path& description);

}  // namespace nj4::profilebuild
