// The length edit: shown text per unit, its hint, every way typed text is
// read, and the range rules of a typed value.
#include <gtest/gtest.h>

#include <QTest>

#include "Drivers/ui/length_entry.h"
#include "Drivers/ui/mm_num_edit.h"
#include "qt_window_test.h"

namespace nj4 {
namespace {

using U = TNumberFormat;

// Lengths are held in millimetres and only their text depends on the unit: one decimal for mm, two
// for cm and three for the others. So 25.4 mm is 25.4 / 304.8 = 0.0833 feet, shown as 0.083.
TEST(LengthEntry, ShownTextAndHint) {
    const std::pair<U, const char*> cases[] = {
        {U::umm, "25.4 mm"}, {U::uin, "1.000 in"}, {U::ucm, "2.54 cm"},
        {U::um, "0.025 M"},  {U::uy, "0.028 Y"},   {U::uf, "0.083 F"},
    };
    for (const auto& [unit, text] : cases) EXPECT_EQ(FormatLength(25.4, unit), text);
    EXPECT_EQ(LengthHint(25.4), "25.4 mm\r1.000 inches\r0.083 feet\r0.028 Yards");
}

// A text is sorted into one of four kinds: empty, a unit word alone, a length, or no number. A
// suffix decides only how the number is read; the unit in use stays, so "30 cm" typed under inches
// gives 300 mm.
TEST(LengthEntry, EveryWayOfTypingALength) {
    const struct {
        const char* text;
        U current;
        LengthEntry::Kind kind;
        U unit;     // for Unit
        double mm;  // for Length
    } cases[] = {
        {"", U::uin, LengthEntry::Empty, U::uin, 0},
        // a unit word alone switches the unit, any case
        {"mm", U::uin, LengthEntry::Unit, U::umm, 0},
        {"IN", U::umm, LengthEntry::Unit, U::uin, 0},
        {"'", U::umm, LengthEntry::Unit, U::uin, 0},
        {"i", U::umm, LengthEntry::Unit, U::uin, 0},
        {"cm", U::uin, LengthEntry::Unit, U::ucm, 0},
        {"M", U::uin, LengthEntry::Unit, U::um, 0},
        {"y", U::uin, LengthEntry::Unit, U::uy, 0},
        {"f", U::uin, LengthEntry::Unit, U::uf, 0},
        {"Ft", U::uin, LengthEntry::Unit, U::uf, 0},
        {"\"", U::uin, LengthEntry::Unit, U::uf, 0},
        // numbers in the current unit
        {"12", U::umm, LengthEntry::Length, U::umm, 12},
        {"2", U::uin, LengthEntry::Length, U::uin, 50.8},
        {"1.5", U::ucm, LengthEntry::Length, U::ucm, 15},
        {"-3", U::um, LengthEntry::Length, U::um, -3000},
        // suffixes: the last piece found wins
        {"30 cm", U::uin, LengthEntry::Length, U::uin, 300},
        {"12 mm", U::uin, LengthEntry::Length, U::uin, 12},
        {"12 MM", U::uin, LengthEntry::Length, U::uin, 304.8},  // case-sensitive: the current unit
        {"2'", U::umm, LengthEntry::Length, U::umm, 50.8},
        {"2\"", U::umm, LengthEntry::Length, U::umm, 609.6},
        {"3 ft", U::umm, LengthEntry::Length, U::umm, 914.4},
        {"3 feet", U::umm, LengthEntry::Length, U::umm, 914.4},
        {"2 in", U::umm, LengthEntry::Length, U::umm, 50.8},
        {"1 y", U::umm, LengthEntry::Length, U::umm, 914.4},
        {"2 m", U::umm, LengthEntry::Length, U::umm, 2000},
        // other characters are dropped; nothing left reads as 0
        {"1,5", U::umm, LengthEntry::Length, U::umm, 15},
        {"abc", U::umm, LengthEntry::Length, U::umm, 0},
        // no number
        {"1.2.3", U::umm, LengthEntry::Invalid, U::umm, 0},
        {"-", U::umm, LengthEntry::Invalid, U::umm, 0},
        {"5-", U::umm, LengthEntry::Invalid, U::umm, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LengthEntry e = ParseLengthEntry(c.text, c.current);
        EXPECT_EQ(e.kind, c.kind);
        // Only the field that belongs to the kind is compared; in the other rows `unit` and `mm`
        // are mere fillers.
        if (c.kind == LengthEntry::Unit) {
            EXPECT_EQ(e.unit, c.unit);
        }
        if (c.kind == LengthEntry::Length) {
            // Compared in single precision, as the expected values, such as 304.8, have no exact
            // binary form.
            EXPECT_FLOAT_EQ(e.mm, static_cast<float>(c.mm));
        }
    }
}

// Spaces, commas and the letter m are dropped while other letters stay, which is why "2.000 in"
// becomes "2.000in". Where no digit is left a 0 is added, so "- m" gives "-0".
TEST(LengthEntry, ClipboardTextKeepsTheNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"1,234.5 mm", "1234.5"}, {"mm", "0"}, {"- m", "-0"}, {"2.000 in", "2.000in"}};
    for (const auto& [selected, copied] : cases) EXPECT_EQ(LengthClipboardText(selected), copied) << selected;
}

// Each row gives the text, the caret before the key, the fixed number of decimals (-1 for none)
// and the expected text with its new caret. With two decimals, "123.45" at caret 5 loses the 4 and
// is filled up to "123.50"; without a fixed number it stays "123.5".
TEST(LengthEntry, NumericBackspace) {
    const struct {
        const char* text;
        int caret;
        int decimals;
        EditedText result;
    } cases[] = {
        {"123.45", 6, -1, {"123.4", 5}},
        {"123.45", 5, 2, {"123.50", 4}},  // a decimal removed keeps the count of decimals
        {"123.45", 5, -1, {"123.5", 4}},
        {"123.45", 4, -1, {"12.45", 2}},  // the decimal separator is stepped over
        {"12E5", 3, -1, {"1E5", 1}},      // so is the exponent mark
        {"5.5", 1, -1, {"0.5", 0}},       // a first digit before the separator becomes 0
        {"7", 1, -1, {"0", 0}},
        {"75", 1, -1, {"5", 0}},
        {"-7", 1, -1, {"7", 0}},  // a negative number keeps the rest
        {"-", 1, -1, {"0", 0}},
        {"-7", 2, -1, {"-", 1}},
        {"25.4 mm", 7, -1, {"25.4 m", 6}},
        {"25", 0, -1, {"25", 0}},  // nothing before the caret
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumericBackspace(c.text, c.caret, c.decimals), c.result) << c.text << " at " << c.caret;
}

TEST(TmmNumEdit, BackspaceCutAndPaste) {
    test::WindowTest w;
    TmmNumEdit edit;
    edit.SetValue(123.4);
    EXPECT_EQ(edit.text(), "123.4 mm");
    edit.setCursorPosition(4);  // after the 3 and the separator
    // The key follows the NumericBackspace rules: the separator before the caret is stepped over
    // and the 3 goes, which leaves the caret at 2, behind "12".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "12.4 mm");
    EXPECT_EQ(edit.cursorPosition(), 2);

    edit.selectAll();
    edit.PasteText("30 cm");
    EXPECT_EQ(edit.text(), "30 cm") << "pasting over the whole text replaces it";
    // Pasting changes only the text. The value follows here, when "30 cm" is read as 300 mm.
    edit.AcceptText();
    EXPECT_DOUBLE_EQ(edit.Value(), 300);

    edit.setText("1234.5");
    // The arguments are start and length, so characters 2 and 3 go and "12" joins ".5".
    edit.setSelection(2, 2);  // "34"
    edit.RemoveSelection();
    EXPECT_EQ(edit.text(), "12.5");
}

TEST(TmmNumEdit, TypedTextIsTakenOnEnterWithTheRangeRules) {
    test::WindowTest w;
    TmmNumEdit edit;
    edit.SetNumberFormat(U::uin);
    edit.SetValue(25.4);
    EXPECT_EQ(edit.text(), "1.000 in");
    // The same lines as LengthHint, but parted by \n where that function uses \r.
    EXPECT_EQ(edit.toolTip(), "25.4 mm\n1.000 inches\n0.083 feet\n0.028 Yards");

    int valid = 0, invalid = 0;
    edit.OnValidEntry = [&](TmmNumEdit*) { ++valid; };
    // setText replaces the whole content, and Return is what makes the edit read it.
    const auto type = [&](const char* text) {
        edit.setText(QString::fromUtf8(text));
        QTest::keyClick(&edit, Qt::Key_Return);
    };
    type("30 cm");
    EXPECT_DOUBLE_EQ(edit.Value(), 300);
    // The cm suffix counted for reading only; the edit still shows inches, 300 / 25.4 = 11.811.
    EXPECT_EQ(edit.text(), "11.811 in");
    EXPECT_EQ(valid, 1);
    // A unit alone changes how the value is shown and leaves the 300 mm untouched.
    type("cm");
    EXPECT_EQ(edit.text(), "30.00 cm");
    EXPECT_DOUBLE_EQ(edit.Value(), 300);
    // Read as 300.05 mm in the current cm, a change of 0.05 mm. OnValidEntry stays silent, yet the
    // new value is kept, as the next check shows.
    type("30.005");
    EXPECT_EQ(valid, 1) << "a change below 0.1 mm is no valid entry";
    // With the letters dropped only ".." remains, which is no number.
    type("x.y.z");
    EXPECT_FLOAT_EQ(float(edit.Value()), 300.05f) << "no number keeps the value";

    // The maximum comes first: it starts at 0, and a minimum above the maximum is ignored.
    edit.SetMaxValue(500);
    edit.SetMinValue(100);
    type("80");  // 800 mm, above the range, no handler: clamped
    // The long figure is 300.05 after passing through a float, the nearest value single precision
    // can hold.
    EXPECT_DOUBLE_EQ(edit.Value(), 300.0499877929688) << "the unchanged value, already in range";
    edit.OnInvalidEntry = [&](TmmNumEdit*) { ++invalid; };
    // 5 cm is 50 mm, below the minimum of 100. With a handler set it is called once, and the text
    // goes back to the value held before.
    type("5");
    EXPECT_EQ(invalid, 1);
    EXPECT_EQ(edit.text(), "30.00 cm");

    // setText alone does not touch the value, so Escape can restore the text from it.
    edit.setText("12");
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), "30.00 cm") << "Escape drops what was typed";
}

TEST(TmmNumEdit, RangeAndDecimalsSetters) {
    test::WindowTest w;
    TmmNumEdit edit;
    edit.SetMinValue(10);  // above MaxValue 0: ignored
    EXPECT_EQ(edit.MinValue(), 0);
    edit.SetMaxValue(100);
    edit.SetMinValue(10);
    EXPECT_EQ(edit.MinValue(), 10);
    edit.SetMaxValue(5);  // below MinValue: ignored
    EXPECT_EQ(edit.MaxValue(), 100);
    // Decimals are held between -1 and 14, and a value outside moves to the nearer end.
    const std::pair<int, int> decimals[] = {{-7, -1}, {3, 3}, {20, 14}};
    for (const auto& [set, kept] : decimals) {
        edit.SetDecimals(set);
        EXPECT_EQ(edit.Decimals(), kept) << set;
    }
    edit.setMaxLength(6);
    edit.SetDecimals(10);
    // The maximum length caps the decimals as well: of 6 characters, one digit and the separator
    // leave 4.
    EXPECT_EQ(edit.Decimals(), 4);
    EXPECT_STREQ(TmmNumEdit::Version(), "2.50.00.00");
}

}  // namespace
}  // namespace nj4
