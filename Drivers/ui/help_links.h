// The user manual the windows' help buttons open: a page installed with the
// program (or the build tree's docs/ page when run from the tree), opened
// with the desktop's viewer at a chapter or a topic's section.
#pragma once

#include <string>

namespace nj4 {

// The manual page: the installed one when it exists, else the tree's.
std::string ManualPath();
// "file:///…/novajet4-manual.html#ANCHOR".
std::string ManualAddress(const std::string& anchor);
// The section of a help topic ("Printer Info", "Dither", ...).
std::string TopicAnchor(const std::string& topic);
// Opens the manual without waiting; false when no viewer could be started.
bool OpenManual(const std::string& anchor);

inline constexpr const char* kSettingsChapter = "settings";
// The settings dialog's "More Info..." topics.
inline constexpr const char* kSettingsTopics[] = {"Printer Info", "Printer mode", "Printer Que", "RIP to File",
                                                  "Profiles",     "Dither",       "UCR Settings"};

}  // namespace nj4
