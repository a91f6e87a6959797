// The settings a job runs with, checked when the job starts: what the
// engine cannot print with refuses the job with a message naming the field
// and its range; the noise amplitude is clamped to its range instead.
#pragma once

#include <string>

#include "Drivers/plugin/plugin_data_record.h"

namespace nj4 {

// The first field of the record a job cannot use, as a message; empty when
// the job can run.
std::string JobSettingsProblem(const PluginDataRecord& d);

}  // namespace nj4
