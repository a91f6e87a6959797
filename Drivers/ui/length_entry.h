// Lengths as the length edit shows and reads them: a value in millimetres
// shown in one of six units, typed text with unit words and suffixes.
#pragma once

#include <string>

namespace nj4 {

// In this order: millimetres, inches, centimetres, metres, yards, feet.
enum class TNumberFormat { umm, uin, ucm, um, uy, uf };

// Millimetres per unit.
double UnitFactor(TNumberFormat unit);
// "25.4 mm", "1.000 in", "2.54 cm", "0.025 M", "0.028 Y", "0.083 F".
std::string FormatLength(double mm, TNumberFormat unit);
// "25.4 mm\r1.000 inches\r0.083 feet\r0.028 Yards".
std::string LengthHint(double mm);

struct LengthEntry {
    enum Kind {
        Empty,    // nothing typed: show the value again
        Unit,     // a unit word alone: switch to `unit`, the value stays
        Invalid,  // no number: the value stays
        Length,   // a length of `mm` millimetres
    } kind = Empty;
    TNumberFormat unit = TNumberFormat::umm;
    float mm = 0;
};
// Reads typed text: a unit word alone ("mm", "in", "'", "i", "cm", "m", "y",
// "f", "ft", "\"", any case) switches the unit; otherwise the digits, "-" and
// "." in order make the number, and the last unit piece found in the text
// (case-sensitive, searched in the order "m", "mm", "i", "'", "cm", "f",
// "\"", "y") gives its unit, else the current one. The apostrophe stands for
// inches, the double quote for feet.
LengthEntry ParseLengthEntry(const std::string& text, TNumberFormat current);

// Copy of a length's text without thousands separators, blanks and "m"
// ("0" when nothing is left, "-0" for a lone "-").
std::string LengthClipboardText(const std::string& selected);

// The length edit's backspace: removes the character before `caret`, or the
// one before that when it is a thousands separator, the decimal separator or
// the exponent mark "E". A digit removed among the decimals shifts the
// following decimals left and, with `decimals` > 0, a "0" keeps their count.
// Removing the first character keeps the rest of a negative number ("0"
// when nothing is left), and turns a first character that stands before the
// decimal separator or the "E", or is the whole text, into "0". `caret` is
// left where the removed character was.
struct EditedText {
    std::string text;
    int caret = 0;
    friend bool operator==(const EditedText&, const EditedText&) = default;
};
EditedText NumericBackspace(const std::string& text, int caret, int decimals);

}  // namespace nj4
