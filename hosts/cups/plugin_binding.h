// The driver plug-in as the filter uses it: loaded through TPluginObject,
// initialised on load and finalised on unload, its entry points bound.
#pragma once

#include <memory>
#include <string>

#include "filter_job.h"

namespace nj4 {
class TPluginObject;
}

namespace nj4::cups {

// The filter's entry points of a loaded plug-in (unbound names stay null).
EntryPoints entryPointsOf(const TPluginObject& plugin);

class LoadedPlugin {
public:
    explicit LoadedPlugin(const std::string& path);
    ~LoadedPlugin();  // Finalize_Plugin, then the library is unloaded
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    // Empty when the plug-in is ready; otherwise what went wrong.
    const std::string& error() const { return error_; }
    const EntryPoints& entryPoints() const { return entryPoints_; }

private:
    std::unique_ptr<TPluginObject> object_;
    EntryPoints entryPoints_;
    std::string error_;
    bool initialized_ = false;
};

}  // namespace nj4::cups
