// The per-ink separation view and the ink coverage: the display colour of a
// plane value, the coverage sums with their previous values, the gauges and
// percentage labels, the coverage graph segments and the separation picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rgb_picture.h"
#include "status_inputs.h"

namespace nj4::status {

// Ink channels by number, as the radio buttons select them.
enum InkChannel : int { kInkBlack = 0, kInkCyan, kInkMagenta, kInkYellow, kInkOrange, kInkGreen, kInkRed, kInkBlue };

inline constexpr Rgb kSeparationUndrawn{230, 230, 230};

// Display colour of plane value v for ink `ink` (grayscale draws every ink
// as black does).
Rgb separationColour(int ink, int v, bool grayscale);

// The ink shown: the selected one, black when the job has no plane for it.
int shownInk(int selectedInk, int separationInks);

struct GraphSegment {
    int channel = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Rgb pen;
    friend bool operator==(const GraphSegment&, const GraphSegment&) = default;
};

// Rows of the nine grid lines of a fresh coverage graph (i x height / 10).
std::array<int, 9> graphGridRows(int graphHeight);

// Pen colour of a channel's coverage line.
Rgb graphPen(int channel);

struct CoverageOptions {
    int selectedInk = kInkBlack;
    bool grayscale = false;
    bool includePaper = false;
    int graphWidth = 0;
    int graphHeight = 0;
};

class CoverageView {
public:
    // A fresh view for a job: sums zero, separation picture of the preview
    // size filled with the preview background (empty when width < 1).
    void reset(int previewWidth, int previewHeight);

    // Recomputes the sums, gauges, labels, one graph segment per channel and
    // the separation picture from the preview planes.
    void update(const PreviewView& preview, const CoverageOptions& options);

    const std::array<std::int64_t, kInkChannels>& sums() const { return sums_; }
    const std::array<std::int64_t, kInkChannels>& previousSums() const { return previous_; }
    const std::array<std::int64_t, kInkChannels>& gauges() const { return gauges_; }
    // "12 %" per ink channel.
    const std::array<std::string, kInkChannels>& percentLabels() const { return percentLabels_; }
    const std::string& coverageLabel() const { return coverageLabel_; }
    // Every segment drawn into the graph since the job started, in order.
    const std::vector<GraphSegment>& graph() const { return graph_; }
    const RgbPicture& picture() const { return picture_; }

private:
    void updateSums(const PreviewView& preview, std::int64_t n);
    void drawSeparation(const PreviewView& preview, const CoverageOptions& options);

    std::array<std::int64_t, kInkChannels> sums_{};
    std::array<std::int64_t, kInkChannels> previous_{};
    std::array<std::int64_t, kInkChannels> gauges_{};
    std::array<std::string, kInkChannels> percentLabels_{};
    std::string coverageLabel_ = "0 %";
    std::vector<GraphSegment> graph_;
    RgbPicture picture_;
};

}  // namespace nj4::status
