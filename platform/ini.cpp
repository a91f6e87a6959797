// INI text files kept as their lines, so that a write changes only the line
// it concerns.
#include "platform/ini.h"

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/system.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace nj4::platform {
namespace {

std::string trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts matter too: tolower is undefined for negative char values.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Whole-string conversion; false when anything is left over.
template <typename T>
bool parseWhole(const std::string& text, T& out, int base = 10) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars does not accept a leading plus, so it is stepped over here.
    if (first != last && *first == '+') ++first;
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(first, last, out, std::chars_format::general);
    else
        r = std::from_chars(first, last, out, base);
    // The end pointer must reach the end of the text: "12px" stops at "p" and is refused. A number
    // too large for T fails through r.ec.
    return first != last && r.ec == std::errc() && r.ptr == last;
}

[[noreturn]] void failFile(const std::filesystem::path& file, const std::string& what, int err) {
    throw IniError("Cannot " + what + " " + file.string() + ": " + systemErrorText(err));
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Refuses names that a later load would read differently. Section "a]b" would be written as
// "[a]b]" and come back as "a"; key "a=b" would come back as key "a" with "b" at the front of its
// value. The key is judged without its surrounding blanks, as it will be stored.
void checkNames(const std::string& section, const std::string& key) {
    const std::string k = trim(key);
    if (hasLineBreak(section) || section.find(']') != std::string::npos)
        throw IniError("An INI section name cannot hold a line break or \"]\": " + section);
    if (k.empty() || hasLineBreak(k) || k.find('=') != std::string::npos || k.front() == '[' || k.front() == ';')
        throw IniError("Not a valid INI key name: \"" + key + "\"");
}

std::string singleLine(std::string value) {
    for (char& c : value)
        if (c == '\r' || c == '\n') c = ' ';
    return value;
}

}  // namespace

// A missing file leaves the document empty but keeps the path, so a later save() can create the
// file.
IniFile::IniFile(std::filesystem::path file) : path_(std::move(file)) {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    // Caught before the read so that the error carries the system's own text for a directory.
    if (std::filesystem::is_directory(path_, ec)) failFile(path_, "read", EISDIR);
    try {
        parse(readRegularFile(path_, kIniFileLimit));
    } catch (const FileReadError& e) {
        // Callers of this class then have a single exception type to handle for a failed load.
        throw IniError(e.what());
    }
}

// The document has no path: save() throws until setPath() gives it one, while saveAs() works at
// once.
IniFile IniFile::fromText(const std::string& text) {
    IniFile ini;
    ini.parse(text);
    return ini;
}

void IniFile::parse(const std::string& text) {
    lines_.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its LF. "a\nb" and "a\nb\n" both give two lines, as the loop ends
        // once start reaches the size.
        if (end == std::string::npos) end = text.size();
        Line line;
        line.raw = text.substr(start, end - start);
        // Every CR before the LF belongs to the line end: a save writes LF
        // alone, and what a later load reads must not change with it.
        while (!line.raw.empty() && line.raw.back() == '\r') line.raw.pop_back();
        const std::string t = trim(line.raw);
        const std::size_t close = t.find(']');
        const std::size_t eq = line.raw.find('=');
        // Tested before the entry case so that "[a=b]" is a header and not a key. The first "]"
        // ends the name; what follows it survives only in raw.
        if (!t.empty() && t.front() == '[' && close != std::string::npos) {
            line.kind = Line::Header;
            // For "[ Colour ]" close is 9, so the 8 characters after the bracket are taken and
            // trimmed to "Colour".
            line.section = trim(std::string_view(t).substr(1, close - 1));
        } else if (eq != std::string::npos && !t.empty() && t.front() != ';') {
            line.kind = Line::Entry;
            // Only the first "=" splits the line: "curve = a=b" gives key "curve" and value "a=b".
            line.key = trim(std::string_view(line.raw).substr(0, eq));
            line.value = trim(std::string_view(line.raw).substr(eq + 1));
        }
        lines_.push_back(std::move(line));
        start = end + 1;
    }
}

// Section and key names are compared without their surrounding blanks, as
// a load reads them, so that a name written with blanks finds its entries
// again after a save and a load.
int IniFile::findSection(const std::string& section) const {
    const std::string name = trim(section);
    // The first match wins. When a section occurs twice, reads and writes of keys see only the
    // first block.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Header && sameName(lines_[i].section, name)) return int(i);
    return -1;
}

int IniFile::findKey(const std::string& section, const std::string& key) const {
    const int header = findSection(section);
    if (header < 0) return -1;
    const std::string name = trim(key);
    // The scan ends at the next header, so a key of the same name in another section is not found.
    // Among duplicates within the section the first counts.
    for (std::size_t i = std::size_t(header) + 1; i < lines_.size() && lines_[i].kind != Line::Header; ++i)
        if (lines_[i].kind == Line::Entry && sameName(lines_[i].key, name)) return int(i);
    return -1;
}

// The default stands in for a missing key only; a key present with nothing after "=" gives an
// empty string.
std::string IniFile::readString(const std::string& section, const std::string& key, const std::string& def) const {
    const int i = findKey(section, key);
    return i < 0 ? def : lines_[std::size_t(i)].value;
}

long IniFile::readInteger(const std::string& section, const std::string& key, long def) const {
    std::string text = readString(section, key, "");
    // The minus is taken off before the base prefix is looked for, so "-$1F" is read as 1F in base
    // 16, which is 31, and returned as -31.
    bool negative = !text.empty() && text.front() == '-';
    std::string digits = negative ? text.substr(1) : text;
    int base = 10;
    if (!digits.empty() && digits.front() == '$') {
        digits.erase(0, 1);
        base = 16;
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.erase(0, 2);
        base = 16;
    }
    long value = 0;
    // from_chars would accept another minus, so a sign still in front here is refused: "--5" and
    // "$-5" give the default, as does a value too large for long.
    if (digits.empty() || digits.front() == '-' || digits.front() == '+' || !parseWhole(digits, value, base))
        return def;
    return negative ? -value : value;
}

double IniFile::readDouble(const std::string& section, const std::string& key, double def) const {
    double value = 0;
    // A missing key reads as empty text, which does not convert, so it takes the same way to the
    // default as a malformed number.
    return parseWhole(readString(section, key, ""), value) ? value : def;
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool def) const {
    const std::string text = lower(readString(section, key, ""));
    if (text == "true" || text == "yes" || text == "on") return true;
    if (text == "false" || text == "no" || text == "off") return false;
    // Other text counts as a number, where non-zero is true. Text that is no number returns the
    // default, carried through as 1 or 0.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const std::string& section) const { return findSection(section) >= 0; }

bool IniFile::keyExists(const std::string& section, const std::string& key) const { return findKey(section, key) >= 0; }

// Names that differ only in case are listed once, in the spelling of the first header, matching
// what findSection would find.
std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> out;
    for (const Line& line : lines_)
        if (line.kind == Line::Header &&
            std::none_of(out.begin(), out.end(), [&](const std::string& s) { return sameName(s, line.section); }))
            out.push_back(line.section);
    return out;
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
    return mapEntries(section, [](const Line& line) { return line.key; });
}

// Built from the trimmed parts and not from raw, so a line "a = 1" is listed as "a=1".
std::vector<std::string> IniFile::sectionValues(const std::string& section) const {
    return mapEntries(section, [](const Line& line) { return line.key + "=" + line.value; });
}

void IniFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
    // Checked before anything is changed, so a refused name leaves the document as it was.
    checkNames(section, key);
    Line entry;
    entry.kind = Line::Entry;
    entry.key = trim(key);
    entry.value = trim(singleLine(value));
    if (const int i = findKey(section, key); i >= 0) {
        entry.key = lines_[std::size_t(i)].key;  // keep the spelling the file uses
        // raw is what text() emits, while reads use key and value; the two must be set together.
        // Blanks that stood around "=" in the old line are lost.
        entry.raw = entry.key + "=" + entry.value;
        lines_[std::size_t(i)] = std::move(entry);
        return;
    }
    entry.raw = entry.key + "=" + entry.value;
    const int header = findSection(section);
    if (header < 0) {
        Line head;
        head.kind = Line::Header;
        head.section = trim(section);
        head.raw = "[" + head.section + "]";
        lines_.push_back(std::move(head));
        lines_.push_back(std::move(entry));
        return;
    }
    // After the section's last entry (or its header), before any blank or
    // comment lines that lead into the next section.
    std::size_t insertAt = std::size_t(header) + 1;
    // With the header at 4, entries at 5 and 6, a blank line at 7 and the next header at 8,
    // insertAt goes 5, 6, 7, and the new entry lands ahead of the blank line.
    for (std::size_t i = insertAt; i < lines_.size() && lines_[i].kind != Line::Header; ++i)
        if (lines_[i].kind == Line::Entry) insertAt = i + 1;
    lines_.insert(lines_.begin() + std::ptrdiff_t(insertAt), std::move(entry));
}

void IniFile::writeInteger(const std::string& section, const std::string& key, long value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::eraseSection(const std::string& section) {
    // The search starts afresh after each erase, since the erase shifts indexes and invalidates
    // iterators. This also removes repeated blocks of the same name, each with its comments and
    // blank lines up to the next header.
    for (int header = findSection(section); header >= 0; header = findSection(section)) {
        auto first = lines_.begin() + header;
        auto last = std::find_if(first + 1, lines_.end(), [](const Line& l) { return l.kind == Line::Header; });
        lines_.erase(first, last);
    }
}

void IniFile::deleteKey(const std::string& section, const std::string& key) {
    // Removes the first match only; a duplicate further down in the section then becomes the one
    // that reads return.
    if (const int i = findKey(section, key); i >= 0) lines_.erase(lines_.begin() + i);
}

std::string IniFile::text() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.raw;
        // Each line gets an LF, including a last line that was loaded without one.
        out += '\n';
    }
    return out;
}

void IniFile::save() const {
    if (path_.empty()) throw IniError("Cannot save an INI document that has no file name");
    saveAs(path_);
}

void IniFile::saveAs(const std::filesystem::path& file) const {
    try {
        // INI files hold settings and profiles: flushed with their folder.
        writeFileAtomically(file, text(), {.sync = Sync::DataAndFolder});
    } catch (const FileWriteError& e) {
        throw IniError(e.what());
    }
}

}  // namespace nj4::platform
