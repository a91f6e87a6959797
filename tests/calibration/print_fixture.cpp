/*
 * Turns the bytes captured by the sink back into dot rows per channel, measures ink coverage on
 * them and lists the texts of the questions asked. A result of decoded() is a snapshot, so it is
 * taken after the print.
 */
#include "print_fixture.h"

namespace nj4::calibration {

double PrintedDots::coverage(int channel, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                             int margin) const {
    const auto& rows = channels[channel];
    long set = 0, all = 0;
    // Each chart pixel is three dots wide: x = 10, w = 20 and margin 6 scan columns 36 to 83.
    for (std::int32_t r = y * 3 + margin; r < (y + h) * 3 - margin; ++r) {
        if (r < 0 || std::size_t(r) >= rows.size()) continue;
        for (std::int32_t c = x * 3 + margin; c < (x + w) * 3 - margin; ++c) {
            if (c < 0 || std::size_t(c) >= rows[r].size()) continue;
            ++all;
            set += rows[r][c] != 0;
        }
    }
    // -1 marks a rectangle with no dots on the print; one without ink gives 0.
    return all ? double(set) / all : -1.0;
}

PrintedDots PrintTest::decoded() const {
    PrintedDots dots;
    dots.info = decode::DecodePrinterStream(sink->bytes, {}, [&](std::int64_t, const decode::RowLevels& levels) {
        const decode::PlaneLayout layout = decode::LayoutFor(std::int32_t(levels.size()), d.Data.InkSet);
        for (std::size_t pos = 0; pos < levels.size(); ++pos) {
            const int ch = layout.channelAt[pos];
            if (ch >= 0 && ch < 8) dots.channels[ch].push_back(levels[pos]);
        }
    });
    return dots;
}

std::vector<std::string> PrintTest::asked() const {
    std::vector<std::string> texts;
    for (const auto& q : ui->questions()) texts.push_back(q.text);
    return texts;
}

}  // namespace nj4::calibration
