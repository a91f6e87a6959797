/*
 * Turns the comma-separated switch text into flags and assembles the driver's default parts. The
 * registry and user interface accessors prefer an override held by the driver and otherwise use
 * the platform's own.
 */
#include "Drivers/plugin/Driver.h"

#include <sstream>

#include "Drivers/printengine/TPrintEngine_Multi.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace nj4 {

// Items must match exactly: one with a space after the comma is ignored, like any unknown item.
DriverSwitches ParseSwitches(const std::string& text) {
    DriverSwitches s;
    std::stringstream in(text);
    std::string item;
    const std::string debugMode = "debug-print-mode=";
    while (std::getline(in, item, ',')) {
        if (item == "default-profile") s.UseDefaultSeparation = true;
        else if (item == "disable-gma") s.ForceGmaOff = true;
        else if (item == "disable-cached-lut") s.NoTableCache = true;
        else if (item.rfind(debugMode, 0) == 0) {
            try {
                // Leading digits suffice, so "3x" gives 3.
                s.DebugPrintMode = std::stoi(item.substr(debugMode.size()));
            } catch (const std::exception&) {
                // An empty, non-numeric or out-of-range value lands here.
                s.DebugPrintMode = 0;
            }
        }
    }
    return s;
}

// EngineClass stores a factory, so no engine exists until it is called.
Driver::Driver()
    : Colour(std::make_unique<ColourCore>()),
      Halftone(std::make_unique<HalftoneState>()),
      EngineClass([](HalftoneState& h, SinkOpener o) -> std::unique_ptr<TPrintEngine> {
          return std::make_unique<TPrintEngine_Multi>(h, std::move(o));
      }),
      Separation(MakeJobSeparation()),
      Status(MakeJobStatus()),
      Dialogs(MakeDriverDialogs()) {}

Driver::~Driver() = default;

// Decided on each call, so a Store set after construction takes effect.
platform::RegistryStore& Driver::Registry() { return Store ? *Store : platform::RegistryStore::user(); }

platform::UserInteraction& Driver::Ui() { return UiOverride ? *UiOverride : platform::ui(); }

}  // namespace nj4
