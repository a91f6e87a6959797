/*
 * Turns halftoned rows into the printer's command stream. StartJob writes the header, each
 * PrintChannelRows call halftones one row and sends it as one plane per output position, and
 * EndJob writes the trailer. The encoding itself is static and hands its bytes to a callback, so
 * it can feed WriteData directly or fill a buffer on another thread. SetupChannels has to run
 * before the first row, because the planes follow the output order it adjusts.
 */
#include "Drivers/printengine/print_engine_multi.h"

#include <charconv>
#include <cstring>

#include "Drivers/halftone/packing.h"

namespace nj4 {

namespace {

// Dot styles 3, 4 and 5 print two bits per pixel.
bool IsTwoBitDotStyle(std::int32_t dotStyle) { return dotStyle >= 3 && dotStyle <= 5; }

constexpr int kFirstTailPosition = 4;

// ESC "*b" n letter, built without allocating.
std::size_t PlaneCommand(char (&buf)[24], std::int32_t n, bool closesRow) {
    std::memcpy(buf, "\x1b*b", 3);
    // The end bound keeps one byte free for the closing letter.
    const auto res = std::to_chars(buf + 3, buf + sizeof buf - 1, n);
    *res.ptr = closesRow ? 'W' : 'V';
    // The length counts the letter and no terminating zero: n = 57 gives 3 + 2 + 1 = 6 bytes.
    return static_cast<std::size_t>(res.ptr + 1 - buf);
}

}  // namespace

TPrintEngine_Multi::TPrintEngine_Multi(HalftoneState& halftone, SinkOpener opener)
    : TPrintEngine_Generic(halftone, std::move(opener)) {
    // The Generic defaults hold but for the printer's own resolution.
    XResolution = 300;
    YResolution = 300;
    TPrintEngine_Multi::SetInkSet(0);
}

void TPrintEngine_Multi::SetInkSet(std::int32_t inkSet) {
    TPrintEngine_Generic::SetInkSet(inkSet);
    // DotStyle is read at this moment, so it must be set before the call.
    DotMode = IsTwoBitDotStyle(DotStyle) ? 2 : 1;
}

void TPrintEngine_Multi::SetupChannels() {
    TPrintEngine_Generic::SetupChannels();
    if (InkSet != 3 && InkSet != 4) return;
    // Position 4 sends channel 7, and positions 5 to 7 send channels 4 to 6.
    for (int k = 0; k < 4; ++k) ChannelRowsPtr->OutputOrder[kFirstTailPosition + k] = kLargeInkSetTailOrder[k];
}

void TPrintEngine_Multi::StartJob() {
    const StreamSettings settings = StreamSettingsSource ? StreamSettingsSource() : StreamSettings{PassCount, 0};
    WriteData(JobHeaderText(OutWidth, OutHeight, XResolution, YResolution, settings));
}

void TPrintEngine_Multi::PrintChannelRows(ChannelRows& rows) {
    TPrintEngine_Generic::PrintChannelRows(rows);
    WriteRow(rows);
}

void TPrintEngine_Multi::CheckOutputOrder(const ChannelRows& rows) {
    for (std::int32_t i = 0; i < rows.ChannelCount; ++i) {
        const std::int32_t c = rows.OutputOrder[i];
        // The range tests come first, so Rows is never indexed with a bad channel.
        if (c < 0 || c >= rows.ChannelCount || rows.Rows[c] == nullptr)
            throw std::logic_error("output position " + std::to_string(i) + " names channel " + std::to_string(c) +
                                   ", which has no row");
    }
}

void TPrintEngine_Multi::EncodeRow(const RowLayout& layout, const std::array<std::uint8_t*, kInkChannels>& channelRows,
                                   std::int32_t dotMode, std::uint8_t* packBuffer, const PlaneEmitter& emit) {
    const std::int32_t count = layout.ChannelCount;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t* row = channelRows[layout.OutputOrder[i]];
        // Packing overwrites the halftoned bytes, so a row can be encoded only once. Both helpers
        // work with last indexes, hence the + 1 for the byte count below.
        const std::int32_t packedLast = PackRow(row, layout.Width - 1, dotMode);
        const std::int32_t n = PackBitsRow(row, packBuffer, packedLast) + 1;
        char command[24];
        // With four channels the commands end in V, V, V, W.
        emit(command, static_cast<std::int32_t>(PlaneCommand(command, n, i == count - 1)));
        emit(packBuffer, n);
    }
}

void TPrintEngine_Multi::WriteRow(ChannelRows& rows) {
    // Checked before anything is sent, so a bad order throws without leaving a partial row in the
    // stream.
    CheckOutputOrder(rows);
    EncodeRow(LayoutOf(rows), rows.Rows, DotMode, rows.PackBuffer,
              [this](const void* data, std::int32_t n) { WriteData(data, n); });
}

void TPrintEngine_Multi::EndJob() { WriteData(JobTrailerText(OutWidth, OutHeight, XResolution, YResolution)); }

void TPrintEngine_Multi::StartCut() { WriteData(kStartCutText, static_cast<std::int32_t>(std::strlen(kStartCutText))); }

void TPrintEngine_Multi::EndCut() { WriteData(kEndCutText, static_cast<std::int32_t>(std::strlen(kEndCutText))); }

void TPrintEngine_Multi::PlotVector(std::int32_t flags, float first, float second) {
    WriteData(VectorText(flags, first, second));
}

}  // namespace nj4
