/*
 * Turns a topic into an anchor, the anchor into a file address, and opens that address with the
 * desktop's viewer.
 */
#include "Drivers/ui/help_links.h"

#include <cctype>
#include <filesystem>

#include "platform/shell.h"

namespace nj4 {

std::string ManualPath() {
    std::error_code ec;
    // Looked up at each call; a failed test counts as not installed, and the fallback path is
    // returned untested.
    if (std::filesystem::is_regular_file(NJ4_MANUAL_INSTALL_PATH, ec)) return NJ4_MANUAL_INSTALL_PATH;
    return NJ4_MANUAL_SOURCE_PATH;
}

std::string ManualAddress(const std::string& anchor) {
    return "file://" + ManualPath() + (anchor.empty() ? "" : "#" + anchor);
}

std::string TopicAnchor(const std::string& topic) {
    // "Printer Info" -> "settings-printer-info"
    std::string anchor = kSettingsChapter;
    anchor += '-';
    for (char c : topic) anchor += c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return anchor;
}

bool OpenManual(const std::string& anchor) { return platform::openDocument(ManualAddress(anchor)); }

}  // namespace nj4
