/*
 * Translates the driver's settings record to and from text, field by field, and stores it in a
 * file as raw bytes. The table in Fields() pairs each name with a getter and a setter, and
 * listing, formatting and assigning all go through it. Assignments are made on a copy that
 * replaces the caller's record only after conversion and range check, so a refused value changes
 * nothing. Loading and saving bypass the table and move the record as a whole.
 */
#include "hosts/loader/host_settings.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <system_error>

#include "novajet4/setting_ranges.h"
#include "platform/atomic_file.h"
#include "platform/system.h"

namespace nj4 {

namespace {

// The first byte is the length and the text follows without needing a terminator, so at most 255
// characters.
std::string Counted(const uint8_t* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

template <typename T>
std::string Num(T v) {
    // to_chars ignores the locale and writes a floating-point value in the shortest form that
    // reads back as the same number, so formatting and parsing a field loses nothing.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <typename T>
bool Parse(const std::string& text, T& out) {
    // The whole text must be a number: "12x" fails because parsing stops before the end, and a
    // value too large for T fails through the error code. from_chars does not accept a leading
    // plus, so one is skipped here.
    if (text.empty()) return false;
    const char* b = text.data();
    const char* e = b + text.size();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

// One row of the settings table. A setter judges only whether the text converts; RangeProblem
// looks at the value afterwards.
struct Field {
    std::string name;
    std::function<std::string(const PluginData&)> get;
    std::function<bool(PluginData&, const std::string&)> set;  // false: does not convert
};

template <typename T>
Field NumberField(const char* name, T PluginData::*member) {
    return {name, [member](const PluginData& d) { return Num(d.*member); },
            [member](PluginData& d, const std::string& t) {
                // Parsed into a local first, so text that does not convert leaves the record
                // alone.
                T v;
                if (!Parse(t, v)) return false;
                d.*member = v;
                return true;
            }};
}

// The same as NumberField for the nested UCR record, whose members a pointer to a PluginData
// member cannot name.
template <typename T>
Field UcrField(const char* name, T NJ4_UcrSettings::*member) {
    return {name, [member](const PluginData& d) { return Num(d.UcrSettings.*member); },
            [member](PluginData& d, const std::string& t) {
                T v;
                if (!Parse(t, v)) return false;
                d.UcrSettings.*member = v;
                return true;
            }};
}

bool SetFlag(uint8_t& flag, const std::string& t) {
    // Exactly "0" or "1": words such as "true" and padded forms such as "01" are refused.
    if (t != "0" && t != "1") return false;
    flag = t == "1";
    return true;
}

Field FlagField(const char* name, uint8_t PluginData::*member) {
    return {name, [member](const PluginData& d) { return Num(int(d.*member)); },
            [member](PluginData& d, const std::string& t) { return SetFlag(d.*member, t); }};
}

Field TextField(const char* name, uint8_t (PluginData::*member)[256]) {
    return {name, [member](const PluginData& d) { return Counted(d.*member); },
            [member](PluginData& d, const std::string& t) {
                // The length has to fit in the one count byte. Bytes behind a shorter new text
                // keep their old content, so two records with equal text may still differ byte for
                // byte.
                if (t.size() > 255) return false;
                (d.*member)[0] = static_cast<uint8_t>(t.size());
                std::memcpy(d.*member + 1, t.data(), t.size());
                return true;
            }};
}

std::string Angles(const PluginData& d) {
    std::string s;
    for (int i = 0; i < 8; ++i) s += (i ? "," : "") + Num(d.ScreenAngles[i]);
    return s;
}

bool SetAngles(PluginData& d, const std::string& t) {
    // Collected here and copied only when all eight have parsed, so a bad list never leaves the
    // record half changed.
    double a[8];
    std::size_t start = 0;
    for (int i = 0; i < 8; ++i) {
        const std::size_t comma = t.find(',', start);
        const bool last = i == 7;
        // The first seven numbers must be followed by a comma and the eighth must not. "0,15,30"
        // fails at the third number, where no comma is left, and a list of nine fails at the
        // eighth.
        if (last != (comma == std::string::npos)) return false;
        if (!Parse(t.substr(start, last ? std::string::npos : comma - start), a[i])) return false;
        start = comma + 1;
    }
    std::memcpy(d.ScreenAngles, a, sizeof a);
    return true;
}

const std::vector<Field>& Fields() {
    // Built on the first call and constant from then on, so the pointers Find returns stay valid.
    // The order here is the order in which names and formatted lines come out; a new field needs
    // only an entry here to be listed, formatted and set.
    static const std::vector<Field> fields = {
        FlagField("Unidirectional", &PluginData::Unidirectional),
        NumberField("RollWidthIndex", &PluginData::RollWidthIndex),
        FlagField("RollMedia", &PluginData::RollMedia),
        TextField("ProfileName", &PluginData::ProfileName),
        UcrField("UcrSettings.X1", &NJ4_UcrSettings::X1),
        UcrField("UcrSettings.Y1", &NJ4_UcrSettings::Y1),
        UcrField("UcrSettings.X2", &NJ4_UcrSettings::X2),
        UcrField("UcrSettings.Y2", &NJ4_UcrSettings::Y2),
        UcrField("UcrSettings.MaxInk", &NJ4_UcrSettings::MaxInk),
        UcrField("UcrSettings.Mode", &NJ4_UcrSettings::Mode),
        NumberField("DitherMethod", &PluginData::DitherMethod),
        NumberField("Noise", &PluginData::Noise),
        Field{"ScreenAngles", Angles, SetAngles},
        NumberField("XResolution", &PluginData::XResolution),
        NumberField("YResolution", &PluginData::YResolution),
        NumberField("InkSet", &PluginData::InkSet),
        NumberField("DotStyle", &PluginData::DotStyle),
        NumberField("Passes", &PluginData::Passes),
        NumberField("PrinterIndex", &PluginData::PrinterIndex),
        TextField("OutputFile", &PluginData::OutputFile),
        NumberField("CustomWidth", &PluginData::CustomWidth),
        NumberField("CustomLength", &PluginData::CustomLength),
        Field{"GmaSettings.disabled", [](const PluginData& d) { return Num(int(d.GmaSettings.disabled)); },
              [](PluginData& d, const std::string& t) { return SetFlag(d.GmaSettings.disabled, t); }},
    };
    return fields;
}

const Field* Find(const std::string& name) {
    for (const auto& f : Fields())
        if (f.name == name) return &f;
    return nullptr;
}

// A field's value outside the range the driver can use, as a message.
std::string RangeProblem(const Field& f, const PluginData& d) {
    // The value is read back through the field's own getter as text, so one check serves integer
    // members of different widths.
    if (const IntRange* r = IntRangeOf(f.name)) {
        std::int64_t v = 0;
        Parse(f.get(d), v);
        // The ink set goes to a check of its own instead of the plain range comparison.
        return r->field == kInkSetRange.field ? InkSetProblem(v) : OutOfRange(*r, v);
    }
    // One range holds for all eight angles, and the first one outside it supplies the message.
    if (f.name == kScreenAngleRange.field) {
        for (double a : d.ScreenAngles)
            if (auto why = OutOfRange(kScreenAngleRange, a); !why.empty()) return why;
    } else if (const RealRange* r = RealRangeOf(f.name)) {
        double v = 0;
        Parse(f.get(d), v);
        return OutOfRange(*r, v);
    }
    // A field without a listed range ends here, and the empty message means accepted.
    return {};
}

}  // namespace

const std::vector<std::string>& PluginDataFieldNames() {
    // Filled once from the table, so callers may keep the reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& f : Fields()) n.push_back(f.name);
        return n;
    }();
    return names;
}

std::vector<std::string> FormatPluginData(const PluginData& data) {
    std::vector<std::string> lines;
    for (const auto& f : Fields()) lines.push_back(f.name + "=" + f.get(data));
    return lines;
}

std::string FormatPluginDataField(const PluginData& data, const std::string& name) {
    const Field* f = Find(name);
    // An unknown name gives an empty string, just as a text field of length zero does; callers
    // that must tell them apart need the list of names.
    return f ? f->get(data) : std::string();
}

std::string SetPluginDataField(PluginData& data, const std::string& name, const std::string& value) {
    const Field* f = Find(name);
    if (!f) return "unknown settings field '" + name + "'";
    // The setter and the range check work on this copy; data is assigned only when both have
    // passed. An empty return value means success.
    PluginData changed = data;
    if (!f->set(changed, value)) return "value '" + value + "' does not convert for " + name;
    if (auto why = RangeProblem(*f, changed); !why.empty()) return why;
    data = changed;
    return "";
}

std::string ApplyAssignments(PluginData& data, const std::vector<std::string>& assignments) {
    // All or nothing: each assignment builds on the ones before it, but when the second of two is
    // refused the first is dropped as well.
    PluginData changed = data;
    for (const auto& a : assignments) {
        const std::size_t eq = a.find('=');
        // Only the first equals sign separates, so "OutputFile=a=b" sets OutputFile to "a=b".
        if (eq == std::string::npos) return "expected FIELD=VALUE, got '" + a + "'";
        if (auto error = SetPluginDataField(changed, a.substr(0, eq), a.substr(eq + 1)); !error.empty()) return error;
    }
    data = changed;
    return "";
}

std::filesystem::path HostSettingsFile() { return platform::userFolder() / "novajet4-settings.bin"; }

std::optional<PluginData> LoadHostSettings(const std::filesystem::path& file) {
    std::error_code ec;
    // No file is a normal state and gives an empty result, which applyHostSettings takes as fresh
    // settings; a file that exists but cannot be used throws instead.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.eof() && in.fail()) throw std::runtime_error("cannot read the settings file " + file.string());
    // The file is a bare image of the record with no header, so its size is the only sign that it
    // matches the layout. Changing PluginData's size makes files saved earlier unreadable.
    if (bytes.size() != sizeof(PluginData))
        throw std::runtime_error("the settings file " + file.string() + " holds " + std::to_string(bytes.size()) +
                                 " bytes, not 2248; run 'novajet4 settings reset'");
    PluginData d;
    // Copied rather than cast, since a character buffer is not a PluginData object and need not be
    // aligned like one.
    std::memcpy(&d, bytes.data(), sizeof d);
    return d;
}

void SaveHostSettings(const std::filesystem::path& file, const PluginData& data) {
    // The write error is rethrown as std::runtime_error with the path added, the type
    // LoadHostSettings throws too, so callers can handle both alike.
    try {
        // The host's settings are worth a folder flush: after a power loss the
        // new name is there, not the old file or none.
        platform::writeFileAtomically(file, std::string_view(reinterpret_cast<const char*>(&data), sizeof data),
                                      {.sync = platform::Sync::DataAndFolder});
    } catch (const platform::FileWriteError& e) {
        throw std::runtime_error("cannot write the settings file " + file.string() + ": " + e.reason());
    }
}

}  // namespace nj4
