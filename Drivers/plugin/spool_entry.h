// Plugin_SpoolPrintJob: sends a finished print file to the queue of the
// settings record. 1 when the file was handed to the queue, 0 when the queue
// cannot be opened or the document not started.
#pragma once

#include <cstdint>
#include <string>

#include "Drivers/plugin/driver.h"

namespace nj4 {

std::int32_t SpoolPrintJob(Driver& d, const std::string& fileName);

}  // namespace nj4
