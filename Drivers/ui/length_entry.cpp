/*
 * Turns millimetres into text in six units, reads typed text back, and works out the results of
 * the edit's backspace and copy. Reading uses two tables: a text that is nothing but a unit word
 * switches the unit, while a unit piece inside a longer text gives the factor for its number. The
 * functions keep no state between calls; the caller gets a result and acts on it.
 */
#include "Drivers/ui/length_entry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace nj4 {
namespace {

struct UnitText {
    TNumberFormat unit;
    double factor;
    const char* pattern;  // printf pattern of the shown text
    double scale;         // shown value = mm * scale
};
// unitText indexes this table with the enum's value and checks no bounds, so the rows must stay in
// the order of TNumberFormat.
constexpr UnitText kUnits[] = {
    {TNumberFormat::umm, 1.0, "%.1f mm", 1.0},       {TNumberFormat::uin, 25.4, "%.3f in", 1 / 25.4},
    {TNumberFormat::ucm, 10.0, "%.2f cm", 0.1},      {TNumberFormat::um, 1000.0, "%.3f M", 0.001},
    {TNumberFormat::uy, 914.4, "%.3f Y", 1 / 914.4}, {TNumberFormat::uf, 304.8, "%.3f F", 1 / 304.8},
};

const UnitText& unitText(TNumberFormat u) { return kUnits[static_cast<int>(u)]; }

struct UnitWord {
    const char* word;
    TNumberFormat unit;
};
// The words must be in lower case, because ParseLengthEntry lowers the typed text before
// comparing.
constexpr UnitWord kUnitWords[] = {
    {"mm", TNumberFormat::umm}, {"in", TNumberFormat::uin}, {"'", TNumberFormat::uin}, {"i", TNumberFormat::uin},
    {"cm", TNumberFormat::ucm}, {"m", TNumberFormat::um},   {"y", TNumberFormat::uy},  {"f", TNumberFormat::uf},
    {"ft", TNumberFormat::uf},  {"\"", TNumberFormat::uf},
};

struct UnitPiece {
    const char* piece;
    double factor;
};
// Searched in this order; the last one found wins.
constexpr UnitPiece kUnitPieces[] = {
    {"m", 1000}, {"mm", 1}, {"i", 25.4}, {"'", 25.4}, {"cm", 10}, {"f", 304.8}, {"\"", 304.8}, {"y", 914.4},
};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string printed(const char* pattern, double v) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, v);
    return text;
}

}  // namespace

double UnitFactor(TNumberFormat unit) { return unitText(unit).factor; }

std::string FormatLength(double mm, TNumberFormat unit) {
    const UnitText& u = unitText(unit);
    return printed(u.pattern, mm * u.scale);
}

std::string LengthHint(double mm) {
    return printed("%.1f mm", mm) + "\r" + printed("%.3f inches", mm / 25.4) + "\r" + printed("%.3f feet", mm / 304.8) +
           "\r" + printed("%.3f Yards", mm / 914.4);
}

LengthEntry ParseLengthEntry(const std::string& text, TNumberFormat current) {
    LengthEntry e;
    if (text.empty()) return e;
    for (const UnitWord& w : kUnitWords)
        if (lower(text) == w.word) {
            e.kind = LengthEntry::Unit;
            e.unit = w.unit;
            return e;
        }
    std::string number;
    // Other characters are skipped, so "1,250 mm" gives 1250; text with none of these, such as
    // "abc", becomes 0 and counts as a length.
    for (char c : text)
        if (c == '-' || c == '.' || (c >= '0' && c <= '9')) number += c;
    if (number.empty()) number = "0";
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    // strtod has to use up the whole number: "1-2" and "1.2.3" stop early and a lone "-" converts
    // nothing, so these are Invalid.
    if (end != number.c_str() + number.size()) {
        e.kind = LengthEntry::Invalid;
        return e;
    }
    double factor = UnitFactor(current);
    // The last match must win because the pieces overlap: "5 cm" matches "m" (1000) and then "cm"
    // (10), giving 50 mm.
    for (const UnitPiece& p : kUnitPieces)
        if (text.find(p.piece) != std::string::npos) factor = p.factor;
    e.kind = LengthEntry::Length;
    e.unit = current;
    e.mm = static_cast<float>(v * factor);
    return e;
}

EditedText NumericBackspace(const std::string& text, int caret, int decimals) {
    constexpr char kThousands = ',', kDecimal = '.', kExponent = 'E';
    if (caret <= 0 || caret > int(text.size())) return {text, caret};
    int at = caret - 1;
    const auto skipped = [&](char c) { return c == kThousands || c == kDecimal || c == kExponent; };
    // With the caret right after the point of "12.34" the 2 is removed instead, giving "1.34".
    if (skipped(text[at])) {
        if (at == 0) return {text, caret};
        --at;
    }
    std::string out = text;
    // The first character has its own rule: "7.5" becomes "0.5" and "5" becomes "0", while "75"
    // becomes "5".
    if (at == 0) {
        const bool negative = text.find('-') != std::string::npos;
        const bool beforeMark = text.size() > 1 && (text[1] == kDecimal || text[1] == kExponent);
        if (negative || !(beforeMark || text.size() == 1)) {
            out.erase(0, 1);
            if (out.empty()) out = "0";
        } else {
            out[0] = '0';
        }
        return {out, 0};
    }
    const auto point = text.find(kDecimal);
    const auto exponent = text.find(kExponent);
    const bool inDecimals = point != std::string::npos && std::size_t(at) > point &&
                            (exponent == std::string::npos || std::size_t(at) < exponent) &&
                            std::isdigit(static_cast<unsigned char>(text[at]));
    out.erase(std::size_t(at), 1);
    // In "12.34" with the caret at 4 the 3 goes and a 0 is added: "12.40", caret 3.
    if (inDecimals && decimals > 0) {
        // The exponent was located before the erase, so its "E" now stands one place earlier:
        // "1.25E3" with the caret at 3 gives "1.50E3".
        const std::size_t end = exponent == std::string::npos ? out.size() : exponent - 1;
        out.insert(end, "0");
    }
    return {out, at};
}

std::string LengthClipboardText(const std::string& selected) {
    std::string out;
    for (char c : selected)
        if (c != ',' && c != ' ' && c != 'm') out += c;
    if (out.empty()) return "0";
    if (out == "-") return "-0";
    return out;
}

}  // namespace nj4
