// The windows Choose_Plugin_Data opens. Until the windows are built in, the
// default answers as a window that is not there: nothing opens, result 0.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace nj4 {

struct Driver;
struct GmaSettings;

class DriverDialogs {
public:
    virtual ~DriverDialogs() = default;
    // The settings dialog (selectors 1 and 22): true when closed with OK.
    virtual bool Settings(Driver&) { return false; }
    // The GMA preview (selector 11) on `record`: true when closed with OK,
    // `record` then holds the edited settings (the caller takes them).
    virtual bool GmaPreview(Driver&, GmaSettings& /*record*/) { return false; }
    // The black generation editor (selector 12): the editor's result.
    virtual bool BlackGeneration(Driver&) { return false; }
    // The profile manager (selector 24): the chosen profile's path.
    virtual std::optional<std::string> ProfileManager(Driver&) { return std::nullopt; }
};

std::unique_ptr<DriverDialogs> MakeDriverDialogs();

}  // namespace nj4
