// Printer list entries read "QUEUE on DEVICE"; the queue name is the text
// before " on ", or the whole entry when it has none.
#pragma once

#include <string>
#include <string_view>

namespace nj4::status {

inline std::string queueNameFromEntry(std::string_view entry) {
    const auto on = entry.find(" on ");
    return std::string(on == std::string_view::npos ? entry : entry.substr(0, on));
}

inline std::string queueNotAvailableText(const std::string& name) {
    return "Queue for Printer " + name + " is not available";
}

}  // namespace nj4::status
