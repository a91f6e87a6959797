// The arithmetic of the GMA window list as plain code: the numbered titles
// of added windows, the cascade offset of new windows, "Tile Windows",
// "Cascade Windows" and the edge snap while a window is dragged. The window
// classes only apply the positions computed here.
#pragma once

#include <string>
#include <vector>

namespace nj4 {

struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool operator==(const WindowBox&) const = default;
};
struct WindowPlace {
    int x = 0, y = 0;
    bool operator==(const WindowPlace&) const = default;
};

// The longest description a GMA record holds.
inline constexpr std::size_t kGmaDescriptionLength = 40;
// The description with " [n]" appended after removing an earlier suffix (from
// the first " [" to the end), cut to 40 characters.
std::string NumberedDescription(const std::string& description, int n);

// New windows start at (offset, offset); the offset advances by 18 pixels and
// returns to 0 when it would pass the panel width minus 200.
inline constexpr int kCascadeStep = 18;
inline constexpr int kCascadeMargin = 200;
int NextCascadeOffset(int offset, int panelWidth);

// "Tile Windows": left to right in the order given, a new row below when the
// next window would pass the panel width; a row is as high as the window that
// starts it.
std::vector<WindowPlace> TilePlaces(const std::vector<WindowBox>& windows, int panelWidth);

// "Cascade Windows": (0, 0), (50, 50), (100, 100), ...
inline constexpr int kCascadeWindowsStep = 50;
std::vector<WindowPlace> CascadePlaces(std::size_t count);

// Where a window dragged to `wanted` lands: each edge snaps to a parallel
// edge of another window within 6 pixels when the two overlap along the
// other axis (the nearest edge wins; on a tie the earlier window), and the
// window stays inside the panel's top left corner (0, 0).
inline constexpr int kSnapDistance = 6;
WindowPlace SnapWindowPlace(const WindowBox& wanted, const std::vector<WindowBox>& others);

}  // namespace nj4
