// The coverage graph picture: white, nine horizontal grid lines, and the
// segments of the coverage view drawn as they come, one per ink channel and
// update, each in its channel's pen colour.
#pragma once

#include <cstddef>
#include <vector>

#include "rgb_picture.h"
#include "separation_view.h"

namespace nj4::status {

class CoverageGraph {
public:
    static constexpr Rgb kBackground{255, 255, 255};

    // A fresh graph: white with the grid in `gridColour` (the button face
    // colour of the window).
    void reset(int width, int height, Rgb gridColour);
    // Draws the segments of `segments` not drawn yet (a shorter list than
    // already drawn, as after a new job of the view, starts over).
    void draw(const std::vector<GraphSegment>& segments);

    const RgbPicture& picture() const { return picture_; }

private:
    RgbPicture picture_;
    Rgb grid_{};
    std::size_t drawn_ = 0;
};

}  // namespace nj4::status
