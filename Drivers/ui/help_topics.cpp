/*
 * Loads one help topic by reading the file into a string once and going over it twice. The INI
 * reader takes the title, key and PDF entries, and a line scanner then collects the braced text. A
 * read failure or an empty title gives no topic, so a returned one has a title while its other
 * fields may be empty.
 */
#include "Drivers/ui/help_topics.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/file_read.h"
#include "platform/ini.h"

namespace nj4::ui {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// getline removes just the "\n"; with the "\r" of a CRLF file left on, no line would equal the
// header, "{" or "}".
std::string withoutCr(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string topicText(const std::string& fileText, const std::string& topic) {
    std::istringstream in(fileText);
    std::string line, text;
    const std::string header = "[" + topic + "]";
    enum { Seeking, Opening, Reading } state = Seeking;
    while (std::getline(in, line)) {
        line = withoutCr(line);
        if (state == Seeking) {
            if (sameIgnoringCase(line, header)) state = Opening;
        } else if (state == Opening) {
            if (line == "{") state = Reading;
            // The next topic begins before a "{": this one has no text.
            else if (!line.empty() && line.front() == '[')
                break;
        } else {
            // Inside the block a line starting with "[" is ordinary text, and a block without "}"
            // runs to the end of the file.
            if (line == "}") break;
            text += line;
            text += '\n';
        }
    }
    // Each line added its own newline; the last one goes, so lines a and b give "a\nb".
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace

std::optional<HelpTopic> ReadHelpTopic(const std::filesystem::path& file, const std::string& topic) {
    std::string content;
    try {
        content = platform::readRegularFile(file, platform::kIniFileLimit);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const platform::IniFile ini = platform::IniFile::fromText(content);
    HelpTopic t;
    t.title = ini.readString(topic, "Title", "");
    if (t.title.empty()) return std::nullopt;
    t.key = ini.readString(topic, "Key", "");
    t.pdf = ini.readString(topic, "PDF", "");
    t.text = topicText(content, topic);
    return t;
}

std::string HelpTitle(const HelpTopic& t, const std::string& topic) { return t.title + "  [" + topic + "]"; }

std::string HelpNotFoundText(const std::string& topic) { return topic + " not found!"; }

}  // namespace nj4::ui
