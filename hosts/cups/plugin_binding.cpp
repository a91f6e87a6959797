/*
 * Loads the driver library, copies its entry points into the filter's table and initialises the
 * driver only once the needed ones are found. A failure leaves a text in the error string instead
 * of throwing here, so a caller has to check it before using the table.
 */
#include "plugin_binding.h"

#include "hosts/loader/plugin_object.h"

namespace nj4::cups {

EntryPoints entryPointsOf(const TPluginObject& o) {
    EntryPoints e;
    // Fills only the base part; the settings functions below are bound separately.
    static_cast<JobEntryPoints&>(e) = jobEntryPoints(o);
    e.getPluginData = o.Get_Plugin_Data;
    e.setPluginData = o.Set_Plugin_Data;
    e.choosePluginData = o.Choose_Plugin_Data;
    e.loadProfile = o.Plugin_Load_Profile;
    return e;
}

LoadedPlugin::LoadedPlugin(const std::string& path) : object_(std::make_unique<TPluginObject>(path)) {
    const TPluginObject& o = *object_;
    if (!o.valid()) {
        error_ = "Cannot load the NovaJet 4 driver " + path + (o.error().empty() ? "" : ": " + o.error());
        return;
    }
    entryPoints_ = entryPointsOf(o);
    if (const char* name = entryPoints_.missing()) {
        error_ = "The NovaJet 4 driver " + path + " does not export " + name;
        return;
    }
    if (!o.Initialize_Plugin || !o.Finalize_Plugin) {
        error_ = "The NovaJet 4 driver " + path + " does not export Initialize_Plugin and Finalize_Plugin";
        return;
    }
    o.Initialize_Plugin();
    // Stays false on the early returns above, so the destructor finalises only a driver that was
    // initialised.
    initialized_ = true;
}

LoadedPlugin::~LoadedPlugin() {
    if (initialized_) object_->Finalize_Plugin();
}

}  // namespace nj4::cups
