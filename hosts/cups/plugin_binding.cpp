#include "plugin_binding.h"

#include "hosts/loader/plugin_object.h"

namespace nj4::cups {

LoadedPlugin::LoadedPlugin(const std::string& path) : object_(std::make_unique<TPluginObject>(path)) {
    const TPluginObject& o = *object_;
    if (!o.valid()) {
        error_ = "Cannot load the NovaJet 4 driver " + path + (o.error().empty() ? "" : ": " + o.error());
        return;
    }
    entryPoints_.getPluginData = o.Get_Plugin_Data;
    entryPoints_.setPluginData = o.Set_Plugin_Data;
    entryPoints_.choosePluginData = o.Choose_Plugin_Data;
    entryPoints_.loadProfile = o.Plugin_Load_Profile;
    entryPoints_.preparePrintJob = o.Prepare_PrintJob;
    entryPoints_.finalizePrintJob = o.Finalize_PrintJob;
    entryPoints_.openPrinter = o.Plugin_OpenPrinter;
    entryPoints_.startDoc = o.Plugin_StartDoc;
    entryPoints_.startPage = o.Plugin_StartPage;
    entryPoints_.endPage = o.Plugin_EndPage;
    entryPoints_.endDoc = o.Plugin_EndDoc;
    entryPoints_.closePrinter = o.Plugin_ClosePrinter;
    entryPoints_.printRow = o.Plugin_PrintRow;
    entryPoints_.status = o.Plugin_Status;
    if (const char* name = entryPoints_.missing()) {
        error_ = "The NovaJet 4 driver " + path + " does not export " + name;
        return;
    }
    if (!o.Initialize_Plugin || !o.Finalize_Plugin) {
        error_ = "The NovaJet 4 driver " + path + " does not export Initialize_Plugin and Finalize_Plugin";
        return;
    }
    o.Initialize_Plugin();
    initialized_ = true;
}

LoadedPlugin::~LoadedPlugin() {
    if (initialized_) object_->Finalize_Plugin();
}

}  // namespace nj4::cups
