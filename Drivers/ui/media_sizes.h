// The media form's standard paper sizes and what choosing one, a roll width
// or an orientation does to the page width and length (millimetres).
#pragma once

#include <array>
#include <optional>
#include <string>

namespace nj4 {

struct StandardSize {
    const char* name;
    const char* width;  // the list's text, in `unit`
    const char* height;
    char unit;  // 'i' inches, 'm' millimetres; 0 for "Custom"
};
extern const std::array<StandardSize, 42> kStandardSizes;

// The list item's text: name, tab, width, tab, height, tab, unit letter
// ("Custom" alone).
std::string StandardSizeItemText(const StandardSize& s);

struct PageSize {
    double width = 0;
    double length = 0;
    friend bool operator==(const PageSize&, const PageSize&) = default;
};
// The size an item's text gives: the parts after the first tab are width,
// height and unit (25.4 mm per inch); portrait keeps them, landscape swaps
// them. Nothing for an item without three parts ("Custom").
std::optional<PageSize> SizeOfStandardItem(const std::string& itemText, bool portrait);

// The roll list's items ("24 Inch", ...) and the width an item gives:
// (index + 6) mod 6 into the printable roll widths, so no selection (-1)
// gives the last.
extern const std::array<const char*, 6> kRollWidthItems;
int RollWidthIndexOf(int listIndex);
double RollWidthOf(int listIndex);

// Ink set list items; item n is ink set n.
extern const std::array<const char*, 5> kInkSetItems;
// The hidden dot-style list.
extern const std::array<const char*, 6> kDotStyleItems;

}  // namespace nj4
