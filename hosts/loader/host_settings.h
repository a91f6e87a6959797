// The host's own copy of the driver settings blob, kept in the per-user
// folder, and the record's fields by name ("Unidirectional",
// "UcrSettings.X1", "ScreenAngles", "GmaSettings.disabled", ...) as text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "novajet4/plugin.h"

namespace nj4 {

// Field names in record order.
const std::vector<std::string>& PluginDataFieldNames();
// "NAME=VALUE" for every field.
std::vector<std::string> FormatPluginData(const PluginData& data);
std::string FormatPluginDataField(const PluginData& data, const std::string& name);
// Sets one field from text; returns an error message (empty on success).
// Nothing changes on error.
std::string SetPluginDataField(PluginData& data, const std::string& name, const std::string& value);
// "NAME=VALUE" assignments, all or nothing: on the first error the record
// is unchanged and the message is returned.
std::string ApplyAssignments(PluginData& data, const std::vector<std::string>& assignments);

// <userFolder>/novajet4-settings.bin
std::filesystem::path HostSettingsFile();
// The stored blob; nullopt when there is none. A file that is not exactly
// 2248 bytes throws std::runtime_error naming it.
std::optional<PluginData> LoadHostSettings(const std::filesystem::path& file);
// Written to a temporary name and renamed into place.
void SaveHostSettings(const std::filesystem::path& file, const PluginData& data);

}  // namespace nj4
