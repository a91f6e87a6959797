// The driver's windows behind Choose_Plugin_Data for the library's own
// driver: each selector opens its form when windows can be shown and keeps
// the headless answer otherwise.
#pragma once

#include <memory>

#include "Drivers/plugin/driver_dialogs.h"

namespace nj4::ui {

std::unique_ptr<DriverDialogs> MakeWindowDialogs();

}  // namespace nj4::ui
