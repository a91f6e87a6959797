// INI text files: [sections] of key=value lines.
//
// Reading: every read takes a default that is returned when the section or
// key is missing or the value does not convert. Section and key names compare
// without regard to case. CR LF and LF line ends are both read; a line
// without "=" (outside a section header) is ignored; leading and trailing
// blanks around keys and values are dropped.
//
// Writing: changes keep every other line of the file as it was (comments,
// order, unknown lines). save() writes a temporary file next to the target
// and renames it over the target, so a crash never leaves half a file.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace nj4::platform {

class IniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniFile {
public:
    IniFile() = default;
    // Loads `file`; a missing file gives an empty document (reads give the
    // defaults). An unreadable existing file throws IniError.
    explicit IniFile(std::filesystem::path file);

    static IniFile fromText(const std::string& text);

    const std::filesystem::path& path() const { return path_; }
    void setPath(std::filesystem::path file) { path_ = std::move(file); }

    std::string readString(const std::string& section, const std::string& key, const std::string& def) const;
    long readInteger(const std::string& section, const std::string& key, long def) const;
    // Numbers are read with a full stop as the decimal separator whatever the
    // locale.
    double readDouble(const std::string& section, const std::string& key, double def) const;
    bool readBool(const std::string& section, const std::string& key, bool def) const;

    bool sectionExists(const std::string& section) const;
    bool keyExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;
    // "key=value" lines of a section, in file order.
    std::vector<std::string> sectionValues(const std::string& section) const;

    // A line break inside a value is written as a blank (it would otherwise
    // start a new line of the file); a section or key name with a line
    // break, or a key with "=" or a leading "[" or ";", throws IniError.
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, long value);
    void eraseSection(const std::string& section);
    void deleteKey(const std::string& section, const std::string& key);

    // Atomic replace of path() (or `file`). Throws IniError with the file name
    // and the system's reason.
    void save() const;
    void saveAs(const std::filesystem::path& file) const;

    std::string text() const;  // the document as it would be saved (LF line ends)

private:
    struct Line {
        std::string raw;      // the line as read (without its line end)
        std::string section;  // section name for headers, empty otherwise
        std::string key;      // key for key=value lines, empty otherwise
        std::string value;
        enum Kind { Other, Header, Entry } kind = Other;
    };
    void parse(const std::string& text);
    int findSection(const std::string& section) const;
    // `text` of every key=value line of a section, in file order.
    template <typename Text>
    std::vector<std::string> mapEntries(const std::string& section, Text text) const {
        std::vector<std::string> out;
        const int header = findSection(section);
        if (header < 0) return out;
        for (std::size_t i = std::size_t(header) + 1; i < lines_.size() && lines_[i].kind != Line::Header; ++i)
            if (lines_[i].kind == Line::Entry) out.push_back(text(lines_[i]));
        return out;
    }
    int findKey(const std::string& section, const std::string& key) const;

    std::filesystem::path path_;
    std::vector<Line> lines_;
};

}  // namespace nj4::platform
