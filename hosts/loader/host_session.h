// A host's session with the driver: the library found and loaded,
// Initialize_Plugin called, the host's settings blob handed over;
// Finalize_Plugin and unloading at the end.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "hosts/loader/host_settings.h"
#include "hosts/loader/plugin_object.h"

namespace nj4 {

// $NOVAJET4_PLUGIN, else the first of the given paths that exists.
std::string FindPluginLibrary(const std::string& buildPath, const std::string& installPath);

class HostSession {
public:
    // Throws std::runtime_error when the library cannot be loaded. Sets
    // OSTRANDRIP_DATA to dataFolder (when given and not set) before loading,
    // so the driver finds its profiles and screens. NOVAJET4_DEBUG_LOG names
    // a file that receives the loader's debug log.
    HostSession(const std::string& library, const std::string& dataFolder);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    TPluginObject& plugin() { return *plugin_; }
    // The driver's record as it stands.
    PluginData data();
    void setData(const PluginData& d);
    // The host blob (when stored) handed to the driver.
    void applyHostSettings();

private:
    PluginDebugLog log_;
    std::unique_ptr<TPluginObject> plugin_;
};

}  // namespace nj4
