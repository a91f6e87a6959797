/*
 * Measures ink coverage on the preview planes and keeps the results for display: gauges, labels,
 * graph segments and a picture of one ink. update() sums the planes, appends a graph segment per
 * channel, works out gauges and labels, and then redraws the ink picture. The sums of one update
 * start the graph segments of the next, so reset() has to come before a new job. Planes store 255
 * for no ink, hence the 255 - v in the sums.
 */
#include "separation_view.h"

#include <algorithm>

#include "composite_preview.h"
#include "format_text.h"

namespace nj4::status {

namespace {

// Component = base + v x slope / 4, clamped to 255.
struct Ramp {
    int base, slope;
};
struct InkRamps {
    Ramp r, g, b;
};

constexpr Ramp kFull{255, 0};
constexpr Ramp kLinear{0, 4};

// Indexed by ink channel. Orange at v = 0 is (255, 128, 64); at v = 100 it is (255, 178, 139), and
// at v = 255 the clamp makes it white.
constexpr std::array<InkRamps, kInkChannels> kInkRamps{{
    {kLinear, kLinear, kLinear},  // black
    {kLinear, kFull, kFull},      // cyan
    {kFull, kLinear, kFull},      // magenta
    {kFull, kFull, kLinear},      // yellow
    {kFull, {128, 2}, {64, 3}},   // orange
    {kLinear, kFull, kLinear},    // green
    {kFull, kLinear, kLinear},    // red
    {kLinear, kLinear, kFull},    // blue
}};

constexpr std::array<Rgb, kInkChannels> kGraphPens{{
    {0, 0, 0},
    {0, 128, 255},
    {255, 0, 255},
    {255, 255, 0},
    {128, 255, 0},
    {255, 128, 0},
    {255, 0, 0},
    {0, 0, 255},
}};

std::uint8_t component(Ramp ramp, int v) { return std::uint8_t(std::min(ramp.base + v * ramp.slope / 4, 255)); }

std::string percentText(std::int64_t value) { return formatText("%lld %%", static_cast<long long>(value)); }

}  // namespace

Rgb separationColour(int ink, int v, bool grayscale) {
    const InkRamps& ramps = kInkRamps[grayscale || ink < 0 || ink >= kInkChannels ? kInkBlack : ink];
    return {component(ramps.r, v), component(ramps.g, v), component(ramps.b, v)};
}

int shownInk(int selectedInk, int separationInks) {
    return selectedInk < 0 || selectedInk >= separationInks ? kInkBlack : selectedInk;
}

std::array<int, 9> graphGridRows(int graphHeight) {
    std::array<int, 9> rows{};
    // A height of 200 gives rows 20, 40, up to 180.
    for (int i = 1; i <= 9; ++i) rows[i - 1] = i * graphHeight / 10;
    return rows;
}

// No range check: `channel` must be a valid ink channel.
Rgb graphPen(int channel) { return kGraphPens[channel]; }

void CoverageView::reset(int previewWidth, int previewHeight) {
    sums_ = {};
    previous_ = {};
    gauges_ = {};
    percentLabels_.fill(percentText(0));
    coverageLabel_ = percentText(0);
    graph_.clear();
    if (previewWidth >= 1)
        picture_.reset(previewWidth, previewHeight, kPreviewBackground);
    else
        picture_.clear();
}

void CoverageView::updateSums(const PreviewView& preview, std::int64_t n) {
    // Saved before the sums change, as the graph needs both ends. A channel without a plane keeps
    // its old sum.
    previous_ = sums_;
    const std::int64_t planeSize = std::int64_t(preview.width) * preview.height;
    // Clamping gives 0 pixels for a negative row and stops at the end of the plane.
    const std::int64_t count = std::clamp<std::int64_t>(n + 1, 0, planeSize);
    for (int i = 0; i < kInkChannels; ++i) {
        const std::uint8_t* plane = preview.plane(i);
        if (!plane) continue;
        std::int64_t sum = 0;
        for (std::int64_t j = 0; j < count; ++j) sum += 255 - plane[j];
        sums_[i] = sum;
    }
}

void CoverageView::update(const PreviewView& preview, const CoverageOptions& options) {
    std::int64_t n = std::int64_t(preview.width) * preview.previewRow;
    updateSums(preview, n);
    // On row 0 this makes the total with paper 255 instead of 0.
    if (n == 0) n = 1;

    // Starting at 1 keeps the graph's divisions valid while no ink is summed.
    std::int64_t total = 1;
    for (std::int64_t s : sums_) total += s;

    const std::int64_t area = std::int64_t(preview.width) * preview.height;
    const std::int64_t gw = options.graphWidth, gh = options.graphHeight;
    if (area > 0) {
        for (int i = 0; i < kInkChannels; ++i) {
            // Picture y grows downwards, so a share of 0 lies at gh - 1 and larger shares lie
            // higher. In x a segment spans one preview row: with gw 200 and a 100 x 50 preview,
            // row 25 runs from 96 to 100.
            graph_.push_back({i, int(gw * (n - preview.width) / area), int(gh - (gh - 2) * previous_[i] / total - 1),
                              int(gw * n / area), int(gh - sums_[i] * (gh - 2) / total - 1), graphPen(i)});
        }
    }

    // With paper a gauge is measured against full ink on n pixels, otherwise against the sum of
    // all inks. For n = 1000 a sum of 60000 gives 23 with paper.
    if (options.includePaper) total = n * 255;
    for (int i = 0; i < kInkChannels; ++i) {
        gauges_[i] = total == 0 ? 0 : sums_[i] * 100 / total;
        // The labels are measured against the paper whatever the option says.
        percentLabels_[i] = percentText(sums_[i] * 100 / (n * 255 + 1));
    }
    drawSeparation(preview, options);
}

void CoverageView::drawSeparation(const PreviewView& preview, const CoverageOptions& options) {
    if (picture_.empty()) return;
    const int ink = shownInk(options.selectedInk, preview.separationInks);
    const std::uint8_t* plane = preview.plane(ink);
    const int width = std::min(picture_.width(), preview.width);
    // Rows 0 to previewRow count as drawn; a missing plane gives 0, so the whole picture gets the
    // undrawn colour.
    const int drawnRows =
        plane ? std::clamp(preview.previewRow + 1, 0, std::min(picture_.height(), preview.height)) : 0;
    std::int64_t inkSum = 0;
    for (int y = 0; y < drawnRows; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = plane[std::size_t(y) * preview.width + x];
            inkSum += 255 - v;
            picture_.set(x, y, separationColour(ink, v, options.grayscale));
        }
    }
    picture_.fillRows(drawnRows, picture_.height(), kSeparationUndrawn);
    const std::int64_t drawnPixels = std::int64_t(drawnRows) * width;
    // The 1 avoids a division by zero when no pixel is drawn.
    coverageLabel_ = percentText(inkSum * 100 / (255 * drawnPixels + 1));
}

}  // namespace nj4::status
