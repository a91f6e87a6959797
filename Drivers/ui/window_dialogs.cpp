#include "Drivers/ui/window_dialogs.h"

#include "Drivers/ui/window_host.h"

namespace nj4::ui {
namespace {

class WindowDialogs : public DriverDialogs {
};

}  // namespace

std::unique_ptr<DriverDialogs> MakeWindowDialogs() { return std::make_unique<WindowDialogs>(); }

}  // namespace nj4::ui
