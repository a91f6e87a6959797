/*
 * Computes window positions and numbered titles from plain numbers, with no widget or shared
 * state. The functions do not call one another, and a caller passes in boxes and gets places back
 * in the same order. Sizes are never changed here.
 */
#include "Drivers/Gamut/tools/gma_window_layout.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace nj4 {

std::string NumberedDescription(const std::string& description, int n) {
    // Without a " [" find gives npos and substr keeps the whole text. "Photo [2]" with n = 3
    // becomes "Photo [3]".
    const std::string base = description.substr(0, description.find(" ["));
    std::string numbered = base + " [" + std::to_string(n) + "]";
    if (numbered.size() > kGmaDescriptionLength) numbered.resize(kGmaDescriptionLength);
    return numbered;
}

int NextCascadeOffset(int offset, int panelWidth) {
    const int next = offset + kCascadeStep;
    // With a panel 800 wide the limit is 600, so 576 advances to 594, and 594 would give 612 and
    // returns to 0.
    return next > panelWidth - kCascadeMargin ? 0 : next;
}

std::vector<WindowPlace> TilePlaces(const std::vector<WindowBox>& windows, int panelWidth) {
    std::vector<WindowPlace> places;
    int x = 0, y = 0, rowHeight = 0;
    for (const WindowBox& w : windows) {
        // The empty test lets the first window open the first row at (0, 0) even when it is wider
        // than the panel.
        const bool startsRow = places.empty() || x + w.width > panelWidth;
        if (startsRow && !places.empty()) {
            x = 0;
            y += rowHeight;
        }
        if (startsRow) rowHeight = w.height;
        places.push_back({x, y});
        x += w.width;
    }
    return places;
}

std::vector<WindowPlace> CascadePlaces(std::size_t count) {
    std::vector<WindowPlace> places;
    for (std::size_t i = 0; i < count; ++i)
        places.push_back({int(i) * kCascadeWindowsStep, int(i) * kCascadeWindowsStep});
    return places;
}

namespace {

// The shift that brings one of the moving edges onto one of the fixed edges,
// when one is within the snap distance and nearer than `best`.
void nearestEdge(int movingLow, int movingHigh, int fixedLow, int fixedHigh, std::optional<int>& best) {
    for (int moving : {movingLow, movingHigh})
        for (int fixed : {fixedLow, fixedHigh}) {
            const int d = fixed - moving;
            if (std::abs(d) <= kSnapDistance && (!best || std::abs(d) < std::abs(*best))) best = d;
        }
}

bool overlap(int lowA, int highA, int lowB, int highB) { return lowA < highB && lowB < highA; }

}  // namespace

WindowPlace SnapWindowPlace(const WindowBox& wanted, const std::vector<WindowBox>& others) {
    std::optional<int> dx, dy;
    for (const WindowBox& o : others) {
        if (overlap(wanted.y, wanted.bottom(), o.y, o.bottom()))
            nearestEdge(wanted.x, wanted.right(), o.x, o.right(), dx);
        if (overlap(wanted.x, wanted.right(), o.x, o.right()))
            nearestEdge(wanted.y, wanted.bottom(), o.y, o.bottom(), dy);
    }
    // An axis without a snap keeps the wanted position, and the limit at 0 comes last so it also
    // holds after a snap.
    return {std::max(0, wanted.x + dx.value_or(0)), std::max(0, wanted.y + dy.value_or(0))};
}

}  // namespace nj4
