// The NovaJet 4 engine: job header, one plane transfer per channel and row,
// trailer, cut commands and vectors, each written the moment it is built.
#pragma once

#include <string>

#include "Drivers/printengine/print_engine_generic.h"

namespace nj4 {

// Pass mode code of the header for the Passes setting (0 for values the
// printer has no mode for).
std::int32_t PassModeCode(std::int32_t passes);

// The settings the header reads when it is built (from the job's settings
// record): print passes and one-direction printing.
struct StreamSettings {
    std::int32_t Passes = 4;
    std::uint8_t Unidirectional = 0;
};

// Command texts, built from the engine's numbers.
std::string JobHeaderText(std::int32_t width, std::int32_t height, std::int32_t xRes, std::int32_t yRes,
                          const StreamSettings& settings);
std::string JobTrailerText(std::int32_t width, std::int32_t height, std::int32_t xRes, std::int32_t yRes);
std::string VectorText(std::int32_t flags, float first, float second);
extern const char* const kStartCutText;
extern const char* const kEndCutText;

// Transmission order for ink sets 3 and 4 (positions 4..7).
constexpr std::array<std::int32_t, 4> kLargeInkSetTailOrder{7, 4, 5, 6};

class TPrintEngine_Multi : public TPrintEngine_Generic {
public:
    // Generic defaults, then 300 x 300 dpi and SetInkSet(0).
    explicit TPrintEngine_Multi(HalftoneState& halftone, SinkOpener opener = {});

    void SetInkSet(std::int32_t inkSet) override;       // DotMode 2 for dot styles 3..5
    void SetupChannels() override;                      // plus the output order of ink sets 3 and 4
    void StartJob() override;                           // job header
    void PrintChannelRows(ChannelRows& rows) override;  // halftoning pass, then the row
    void EndJob() override;                             // trailer
    void StartCut() override;
    void EndCut() override;
    void PlotVector(std::int32_t flags, float first, float second) override;

    // Where StartJob reads Passes and Unidirectional; by default PassCount
    // and bidirectional printing.
    std::function<StreamSettings()> StreamSettingsSource;

    // Sends the already halftoned rows (pack, compress, one plane transfer
    // per output position).
    void WriteRow(ChannelRows& rows);

    // Throws when an output position names a channel without a row.
    static void CheckOutputOrder(const ChannelRows& rows);
    // What the plane transfers of a row follow: width, channel count and
    // output order.
    struct RowLayout {
        std::int32_t Width = 0;
        std::int32_t ChannelCount = 0;
        std::array<std::int32_t, kInkChannels> OutputOrder{};
    };
    static RowLayout LayoutOf(const ChannelRows& rows) { return {rows.Width, rows.ChannelCount, rows.OutputOrder}; }
    // The plane transfers of one halftoned row (channelRows: the halftoned
    // bytes, packed in place), handed to emit piece by piece in stream order.
    using PlaneEmitter = std::function<void(const void* data, std::int32_t count)>;
    static void EncodeRow(const RowLayout& layout, const std::array<std::uint8_t*, kInkChannels>& channelRows,
                          std::int32_t dotMode, std::uint8_t* packBuffer, const PlaneEmitter& emit);
};

}  // namespace nj4
