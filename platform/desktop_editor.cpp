/*
 * Turns a MIME type and a file into the argument vector that opens the file. RegisteredEditor asks
 * xdg-mime for a desktop file name, takes the first applications folder that holds it and hands
 * its text to DesktopExecArguments, which picks the Exec line, splits it into words and only then
 * puts the file in. No state is kept between calls. An empty vector means there is no command to
 * run, so callers must test for it.
 */
#include "platform/desktop_editor.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/file_read.h"
#include "platform/shell.h"

namespace nj4::platform {

namespace {

constexpr const char* kEntrySection = "[Desktop Entry]";

// Takes the first Exec key of the [Desktop Entry] group only; other groups, such as desktop
// actions, can carry an Exec of their own, which must not win.
std::string execLine(const std::string& desktopText) {
    std::istringstream in(desktopText);
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[')
            inEntry = line == kEntrySection;
        else if (inEntry && line.rfind("Exec=", 0) == 0)
            return line.substr(5);
    }
    return "";
}

std::vector<std::string> splitExec(const std::string& exec) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        // Inside quotes a backslash takes the next character as it is, so an escaped quote does
        // not end the group; outside quotes a backslash is an ordinary character.
        if (quoted && c == '\\' && i + 1 < exec.size())
            word += exec[++i], inWord = true;
        else if (c == '"')
            quoted = !quoted, inWord = true;
        else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else
            word += c, inWord = true;
    }
    if (inWord) words.push_back(word);
    return words;
}

// A word with its field codes expanded; false when it names the file.
std::string expandField(const std::string& word, const std::string& file, bool& usedFile) {
    if (word == "%f" || word == "%F" || word == "%u" || word == "%U") {
        usedFile = true;
        return file;
    }
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // "a%%b%k" becomes "a%b": the pair gives one sign and %k vanishes. A lone % at the end has
        // no code after it and is kept.
        if (word[i] != '%' || i + 1 == word.size())
            out += word[i];
        else if (word[++i] == '%')
            out += '%';
    }
    return out;
}

std::vector<std::filesystem::path> applicationFolders() {
    std::vector<std::filesystem::path> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && *dataHome)
        folders.emplace_back(std::filesystem::path(dataHome) / "applications");
    else if (home && *home)
        folders.emplace_back(std::filesystem::path(home) / ".local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream dirs(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
    // An empty entry, as in "/a::/b", would otherwise become the relative path "applications".
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty()) folders.emplace_back(std::filesystem::path(dir) / "applications");
    return folders;
}

}  // namespace

std::vector<std::string> DesktopExecArguments(const std::string& desktopText, const std::string& file) {
    std::vector<std::string> args;
    bool usedFile = false;
    // The file goes in after the split, so blanks or quotes in its name cannot break it into
    // several arguments.
    for (const auto& word : splitExec(execLine(desktopText))) {
        const bool fileCode = word == "%f" || word == "%F" || word == "%u" || word == "%U";
        std::string expanded = expandField(word, file, usedFile);
        if (!expanded.empty() || fileCode) args.push_back(std::move(expanded));
    }
    if (!args.empty() && !usedFile) args.push_back(file);
    return args;
}

std::vector<std::string> RegisteredEditor(const std::string& mimeType, const std::string& file) {
    std::string desktopName;
    if (runProgram("xdg-mime", {"query", "default", mimeType}, &desktopName) != 0) return {};
    while (!desktopName.empty() && (desktopName.back() == '\n' || desktopName.back() == ' ')) desktopName.pop_back();
    // The name is joined to the folders below; a slash in it could lead to a file outside them.
    if (desktopName.empty() || desktopName.find('/') != std::string::npos) return {};
    for (const auto& folder : applicationFolders()) {
        const auto desktopFile = folder / desktopName;
        if (!std::filesystem::is_regular_file(desktopFile)) continue;
        return DesktopExecArguments(readRegularFile(desktopFile, kIniFileLimit), file);
    }
    return {};
}

std::vector<std::string> RegisteredImageEditor(const std::string& file) { return RegisteredEditor("image/png", file); }
std::vector<std::string> RegisteredTextEditor(const std::string& file) { return RegisteredEditor("text/plain", file); }

}  // namespace nj4::platform
