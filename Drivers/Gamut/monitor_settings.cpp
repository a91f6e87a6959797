/*
 * Reads, writes, compares and checks a monitor record and passes it to the display model. One
 * table pairs ini keys with the double fields they stand for, and comparison, reading and writing
 * loop over it, so a new double field needs one entry there. The description and the palette level
 * are outside the table and handled separately in each of those places. Loading fills a scratch
 * record and hands it over only when nothing in it was rejected, whereas applying does no check of
 * its own beyond limiting the palette level.
 */
#include "Drivers/Gamut/monitor_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "Drivers/Gamut/palette_preview.h"
#include "platform/ini.h"
#include "platform/system.h"

namespace nj4 {
namespace {

// One double field and its key.
struct DoubleKey {
    const char* key;
    // An entry sets either scalar or the pair triple and axis. With scalar null both of the others
    // are dereferenced, so they must be set together.
    double MonitorSettings::*scalar = nullptr;
    Vec3 MonitorSettings::*triple = nullptr;
    double Vec3::*axis = nullptr;

    double& in(MonitorSettings& m) const { return scalar ? m.*scalar : (m.*triple).*axis; }
    double in(const MonitorSettings& m) const { return scalar ? m.*scalar : (m.*triple).*axis; }
};

const DoubleKey kDoubleKeys[] = {
    {"RX", nullptr, &MonitorSettings::red, &Vec3::x},
    {"RY", nullptr, &MonitorSettings::red, &Vec3::y},
    {"RZ", nullptr, &MonitorSettings::red, &Vec3::z},
    {"RG", &MonitorSettings::redGamma},
    {"GX", nullptr, &MonitorSettings::green, &Vec3::x},
    {"GY", nullptr, &MonitorSettings::green, &Vec3::y},
    {"GZ", nullptr, &MonitorSettings::green, &Vec3::z},
    {"GG", &MonitorSettings::greenGamma},
    {"BX", nullptr, &MonitorSettings::blue, &Vec3::x},
    {"BY", nullptr, &MonitorSettings::blue, &Vec3::y},
    {"BZ", nullptr, &MonitorSettings::blue, &Vec3::z},
    {"BG", &MonitorSettings::blueGamma},
    {"WX", nullptr, &MonitorSettings::referenceWhite, &Vec3::x},
    {"WY", nullptr, &MonitorSettings::referenceWhite, &Vec3::y},
    {"WZ", nullptr, &MonitorSettings::referenceWhite, &Vec3::z},
    {"FX", nullptr, &MonitorSettings::flareWhite, &Vec3::x},
    {"FY", nullptr, &MonitorSettings::flareWhite, &Vec3::y},
    {"FZ", nullptr, &MonitorSettings::flareWhite, &Vec3::z},
    {"FB", &MonitorSettings::fieldBrightness},
    {"FR", &MonitorSettings::flareRatio},
};
constexpr const char* kDescKey = "DESC";
constexpr const char* kPaletteKey = "PALETTELEVEL";

template <class T>
bool parseNumber(const std::string& text, T& out) {
    // from_chars takes neither leading blanks nor a plus sign, so both are skipped here. Only
    // spaces are trimmed, and a text with nothing else fails.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const char* begin = text.data() + first;
    const char* end = text.data() + text.find_last_not_of(' ') + 1;
    if (*begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    // The whole text must be used up: "2,2" stops at the comma and is refused, as is "1500.5" for
    // an integer. from_chars also accepts "inf" and "nan", hence the finite test.
    return ec == std::errc() && ptr == end && (!std::is_floating_point_v<T> || std::isfinite(double(out)));
}

std::string numberText(double v) {
    char buf[64];
    // to_chars ignores the locale, so the decimal sign is a point, which from_chars expects when
    // the value is read back.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

bool MonitorSettings::operator==(const MonitorSettings& o) const {
    if (description != o.description || paletteLevel != o.paletteLevel) return false;
    for (const DoubleKey& k : kDoubleKeys)
        if (k.in(*this) != k.in(o)) return false;
    return true;
}

std::string MonitorSectionName(int i) { return kMonitorSectionPrefix + std::to_string(i); }

std::filesystem::path MonitorsFilePath() { return platform::hostProgramFolder() / kMonitorsFileName; }

std::vector<std::string> ReadMonitorSection(const platform::IniFile& ini, const std::string& section,
                                            MonitorSettings& m) {
    std::vector<std::string> bad;
    m.description = ini.readString(section, kDescKey, m.description).substr(0, kMonitorDescriptionLength);
    for (const DoubleKey& k : kDoubleKeys) {
        // An absent key is no error, but a key with blank text is: parseNumber refuses it and the
        // key is reported.
        if (!ini.keyExists(section, k.key)) continue;
        double v = 0;
        if (parseNumber(ini.readString(section, k.key, ""), v))
            k.in(m) = v;
        else
            bad.push_back(k.key);
    }
    if (ini.keyExists(section, kPaletteKey)) {
        std::int32_t level = 0;
        if (parseNumber(ini.readString(section, kPaletteKey, ""), level))
            m.paletteLevel = level;
        else
            bad.push_back(kPaletteKey);
    }
    return bad;
}

void WriteMonitorSection(platform::IniFile& ini, const std::string& section, const MonitorSettings& m) {
    ini.writeString(section, kDescKey, m.description.substr(0, kMonitorDescriptionLength));
    for (const DoubleKey& k : kDoubleKeys) ini.writeString(section, k.key, numberText(k.in(m)));
    ini.writeInteger(section, kPaletteKey, m.paletteLevel);
}

std::vector<std::string> StoredMonitorNames(const platform::IniFile& ini) {
    std::vector<std::string> names;
    for (int i = 0; i < kMonitorSectionCount; ++i) {
        const std::string name = ini.readString(MonitorSectionName(i), kDescKey, "");
        // Stopping at the first gap keeps list position and section number equal. With names in
        // MON_0, MON_1 and MON_3 the result holds two.
        if (name.empty()) break;
        names.push_back(name);
    }
    return names;
}

std::string LoadMonitorSettings(const std::filesystem::path& file, MonitorSettings& m) {
    m = MonitorSettings{};
    try {
        const platform::IniFile ini(file);
        MonitorSettings read;
        // A key reported here kept its default value, and the default whites have Y 1, so the
        // tests below cannot list WY or FY a second time.
        std::vector<std::string> bad = ReadMonitorSection(ini, MonitorSectionName(0), read);
        // The display model needs whites with a positive Y.
        if (!(read.referenceWhite.y > 0)) bad.push_back("WY");
        if (!(read.flareWhite.y > 0)) bad.push_back("FY");
        // One bad key is enough to discard the whole section; m then keeps the defaults set at the
        // top.
        if (bad.empty()) {
            m = read;
            return {};
        }
        std::string keys;
        for (const std::string& k : bad) keys += (keys.empty() ? "" : ", ") + k;
        return "The monitor settings in " + file.string() + " are damaged (" + keys +
               " in [MON_0] not a usable number); the default monitor is used until they are applied again.";
    } catch (const std::exception& e) {
        return std::string("The monitor settings could not be read (") + e.what() + "); the default monitor is used.";
    }
}

std::string MonitorSettingsProblem(const MonitorSettings& m) {
    const struct {
        double value;
        const char* what;
    } positives[] = {{m.redGamma, "red gamma"},
                     {m.greenGamma, "green gamma"},
                     {m.blueGamma, "blue gamma"},
                     {m.referenceWhite.y, "reference white's Y"},
                     {m.flareWhite.y, "flare white's Y"}};
    // The negated comparison also refuses NaN, for which "above 0" is false.
    for (const auto& p : positives)
        if (!(p.value > 0) || !std::isfinite(p.value)) return std::string("The ") + p.what + " must be above 0.";
    const Vec3 &r = m.red, &g = m.green, &b = m.blue;
    // Determinant of the matrix with the primaries as columns. The default primaries give about
    // 0.207; two equal ones give 0, and then no inverse exists.
    const double det = r.x * (g.y * b.z - b.y * g.z) - g.x * (r.y * b.z - b.y * r.z) + b.x * (r.y * g.z - g.y * r.z);
    if (!(std::fabs(det) > 1e-9) || !std::isfinite(det))
        return "The red, green and blue primaries must be three different colours (their XYZ values are not "
               "independent).";
    return {};
}

void ApplyMonitorSettings(const MonitorSettings& m, ColorState& colour, int& paletteSize) {
    SetCalibratedMonitor(colour, m.red, m.green, m.blue, Vec3{m.redGamma, m.greenGamma, m.blueGamma}, m.referenceWhite,
                         m.flareWhite, m.fieldBrightness, m.flareRatio);
    // A level of 100 becomes 500 and 1500 stays; the record itself is not changed.
    paletteSize = std::clamp<int>(m.paletteLevel, kMinPaletteSize, kMaxPaletteSize);
}

}  // namespace nj4
