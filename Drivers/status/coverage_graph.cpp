/*
 * Keeps the graph as a picture that grows: `drawn_` counts the segments already painted, so a call
 * with the same, longer list adds just the new ones.
 */
#include "coverage_graph.h"

#include "raster_draw.h"

namespace nj4::status {

void CoverageGraph::reset(int width, int height, Rgb gridColour) {
    grid_ = gridColour;
    picture_.reset(width, height, kBackground);
    for (int y : graphGridRows(height)) drawLine(picture_, 0, y, width - 1, y, gridColour);
    drawn_ = 0;
}

void CoverageGraph::draw(const std::vector<GraphSegment>& segments) {
    // Only the length is compared; a different list at least as long needs reset() first.
    if (segments.size() < drawn_) reset(picture_.width(), picture_.height(), grid_);
    for (; drawn_ < segments.size(); ++drawn_) {
        const GraphSegment& s = segments[drawn_];
        drawLine(picture_, s.x0, s.y0, s.x1, s.y1, s.pen);
    }
}

}  // namespace nj4::status
