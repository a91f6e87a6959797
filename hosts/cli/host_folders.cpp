/*
 * Picks the plug-in library and the data folder by comparing the running executable's folder with
 * the install folder.
 */
#include "host_folders.h"

#include <filesystem>
#include <system_error>

#include "hosts/loader/host_session.h"

namespace nj4::cli {

namespace {

bool RunningInstalled() {
    // If the link cannot be read, the error code makes the answer false, so the build tree's paths
    // apply.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return !ec && exe.parent_path() == std::filesystem::path(NJ4_INSTALL_BIN_DIR);
}

}  // namespace

std::string PluginLibrary() {
    return RunningInstalled() ? FindPluginLibrary(NJ4_PLUGIN_INSTALL_PATH, NJ4_PLUGIN_BUILD_PATH)
                              : FindPluginLibrary(NJ4_PLUGIN_BUILD_PATH, NJ4_PLUGIN_INSTALL_PATH);
}

std::string DataFolder() {
    std::error_code ec;
    // An installed command whose data folder does not exist falls through to the source tree's.
    if (RunningInstalled() && std::filesystem::is_directory(NJ4_INSTALL_DATA_DIR, ec)) return NJ4_INSTALL_DATA_DIR;
    return NJ4_SOURCE_DATA_DIR;
}

}  // namespace nj4::cli
