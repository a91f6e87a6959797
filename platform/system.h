// System services: ticks, folders, free space, error texts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace nj4::platform {

// Milliseconds from a steady clock, wrapping at 2^32.
std::uint32_t tickCount();

// The cap on the threads one job uses: OSTRANDRIP_THREADS when it is a
// positive number, else (unset, 0, not a number) every core.
inline constexpr const char* kThreadsVariable = "OSTRANDRIP_THREADS";
int threadCap();

// Per-user folder: $OSTRANDRIP_HOME, else $XDG_CONFIG_HOME/ostrandrip, else
// ~/.config/ostrandrip. Created (mode 0700) on first use.
std::filesystem::path userFolder();

// The system temporary folder ($TMPDIR or /tmp), with a trailing separator
// when shown as text.
std::filesystem::path tempFolder();

// Free bytes available to this user on the file system holding `folder`;
// nullopt when it cannot be determined.
std::optional<std::uint64_t> freeSpace(const std::filesystem::path& folder);

bool folderExists(const std::filesystem::path& folder);
// Creates `folder` with its parents; true when it exists afterwards.
bool createFolders(const std::filesystem::path& folder);

// Folder of the host program: where Profiles, Data, Cache, Monitors.ini and
// the sample files live. Set by the host; defaults to $OSTRANDRIP_DATA when
// set, else the folder of the running executable.
std::filesystem::path hostProgramFolder();
void setHostProgramFolder(std::filesystem::path folder);

// errno of the last failed system call, per thread.
int lastSystemError();
void setLastSystemError(int code);
// The system's message text for an error code; "Error in FormatMessage: N"
// when the system has none.
std::string systemErrorText(int code);

// Private-profile write: sets section/key=value in `file` (relative names
// land in the per-user folder). Returns false on failure.
bool writePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file);

}  // namespace nj4::platform
