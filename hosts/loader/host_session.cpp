/*
 * Locates the plug-in library, loads it and keeps the driver initialised for the life of a
 * HostSession. The constructor sets the environment and the log first, then loads, and calls
 * Initialize_Plugin only when all 32 entry points are bound. applyHostSettings is a separate step
 * that the host takes afterwards.
 */
#include "hosts/loader/host_session.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "novajet4/screen_angles.h"

namespace nj4 {

std::string FindPluginLibrary(const std::string& buildPath, const std::string& installPath) {
    if (const char* env = std::getenv("NOVAJET4_PLUGIN"); env && *env) return env;
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    // When neither path exists the build path is returned anyway, and loading it reports the
    // failure.
    std::error_code ec;
    for (const auto& p : {buildPath, installPath})
        if (!p.empty() && std::filesystem::exists(p, ec)) return p;
    return buildPath;
}

HostSession::HostSession(const std::string& library, const std::string& dataFolder) {
    const char* data = std::getenv("OSTRANDRIP_DATA");
    if ((!data || !*data) && !dataFolder.empty()) setenv("OSTRANDRIP_DATA", dataFolder.c_str(), 1);
    if (const char* logFile = std::getenv("NOVAJET4_DEBUG_LOG"); logFile && *logFile) log_.enable(logFile);
    // The plug-in object gets the log's address; log_ is declared before plugin_, so it is
    // destroyed later.
    plugin_ = std::make_unique<TPluginObject>(library, 0, &log_);
    if (!plugin_->valid()) throw std::runtime_error(plugin_->error());
    if (plugin_->boundCount() != 32)
        throw std::runtime_error("'" + library + "' exports " + std::to_string(plugin_->boundCount()) +
                                 " of the 32 entry points");
    plugin_->Initialize_Plugin();
}

HostSession::~HostSession() {
    // Not reached when the constructor threw, so Finalize_Plugin is only called after
    // Initialize_Plugin.
    if (plugin_ && plugin_->valid()) plugin_->Finalize_Plugin();
}

PluginData HostSession::data() {
    PluginData d;
    plugin_->Get_Plugin_Data(&d);
    return d;
}

void HostSession::setData(const PluginData& d) { plugin_->Set_Plugin_Data(&d, sizeof d); }

void HostSession::applyHostSettings() {
    if (auto blob = LoadHostSettings(HostSettingsFile())) {
        setData(*blob);
        return;
    }
    // Fresh settings: the screen angles of a record that was never saved are
    // 0 for every ink; start from the settings dialog's default angles.
    PluginData d = data();
    // One angle other than 0 is enough to keep the whole set as it is.
    if (std::all_of(std::begin(d.ScreenAngles), std::end(d.ScreenAngles), [](double a) { return a == 0; })) {
        std::copy(kDefaultScreenAngles.begin(), kDefaultScreenAngles.end(), d.ScreenAngles);
        setData(d);
    }
}

}  // namespace nj4
