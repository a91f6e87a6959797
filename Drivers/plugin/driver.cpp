#include "Drivers/plugin/driver.h"

#include "Drivers/printengine/print_engine_multi.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace nj4 {

Driver::Driver()
    : Colour(std::make_unique<ColourCore>()), Halftone(std::make_unique<HalftoneState>()),
      EngineClass([](HalftoneState& h, SinkOpener o) -> std::unique_ptr<TPrintEngine> {
          return std::make_unique<TPrintEngine_Multi>(h, std::move(o));
      }),
      Separation(MakeJobSeparation()), Status(MakeJobStatus(Windows)), Dialogs(MakeDriverDialogs()) {}

// The row threads read the engine's rows and the separation's tables: they
// end first.
Driver::~Driver() { Pipeline.reset(); }

platform::RegistryStore& Driver::Registry() { return Store ? *Store : platform::RegistryStore::user(); }

platform::UserInteraction& Driver::Ui() { return UiOverride ? *UiOverride : platform::ui(); }

}  // namespace nj4
