// What the system path editor does, without its window: the ten fields
// filled from the stored paths or the defaults, and the fields stored after
// the "Update System Paths?" question.
#pragma once

#include <array>
#include <string>

#include "novajet4/system_paths.h"

namespace nj4 {
namespace platform {
class RegistryStore;
class UserInteraction;
}  // namespace platform

// One text per folder, in the order of kSystemPaths.
using PathFields = std::array<std::string, 10>;

PathFields StoredPathFields(const platform::RegistryStore& store, const PathDefaults& defaults);
PathFields DefaultPathFields(const PathDefaults& defaults);

// The order in which the fields are stored: the temporary folder last.
extern const std::array<const char*, 10> kPathStoreOrder;

// Asks "Update System Paths?" (Yes/No); on Yes stores every field in
// kPathStoreOrder. True when they were stored.
bool ConfirmAndStorePaths(const PathFields& fields, platform::RegistryStore& store, platform::UserInteraction& ui);

// Opens the editor modally (owner: the host window); true when it was left
// with OK, whatever the answer to the question. Without windows: false.
bool EditPaths(platform::RegistryStore& store, platform::UserInteraction& ui, const PathDefaults& defaults,
               std::int64_t hostWindow = 0);

}  // namespace nj4
