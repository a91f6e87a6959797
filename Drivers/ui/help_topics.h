// The help-topic file the "More Info..." buttons read: an INI file with one
// section per topic ("Title", "Key", "PDF"), each followed by its text
// between a line "{" and a line "}".
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace nj4::ui {

struct HelpTopic {
    std::string title;  // the popup's window title
    std::string key;    // the shortcut line at the bottom
    std::string pdf;    // the manual section the "More Information" button opens; empty disables it
    std::string text;   // the lines between "{" and "}", as they are
};

// Nothing when the file or the topic's "Title" is missing or empty. The
// text block is found after the first line equal to "[topic]" ignoring case;
// a missing "{" leaves the text empty.
std::optional<HelpTopic> ReadHelpTopic(const std::filesystem::path& file, const std::string& topic);

// The popup's title: Title + "  [" + topic + "]".
std::string HelpTitle(const HelpTopic& t, const std::string& topic);

// topic + " not found!"
std::string HelpNotFoundText(const std::string& topic);

}  // namespace nj4::ui
