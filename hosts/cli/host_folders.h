// Where the command finds the plug-in and the data folder: an installed
// command uses the installed ones, a command run from the build tree the
// tree's own (NOVAJET4_PLUGIN and OSTRANDRIP_DATA override both).
#pragma once

#include <string>

namespace nj4::cli {

std::string PluginLibrary();
std::string DataFolder();

}  // namespace nj4::cli
