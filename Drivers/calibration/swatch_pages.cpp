/*
 * Turns swatch lines into a pair of three-channel pictures that together carry the six inks of one
 * page. A line's index in the list alone decides where its square lands. Titles and squares share
 * the first picture and the titles are drawn first, so the grid has to start below them or squares
 * would overwrite text.
 */
#include "Drivers/calibration/swatch_pages.h"

#include <algorithm>
#include <charconv>

#include "platform/ini.h"

namespace nj4::calibration {

namespace {

constexpr int kSwatchInks = 6;
constexpr std::int32_t kSwatchPitch = 44;
constexpr std::int32_t kSwatchLeft = 4, kSwatchTop = 48;
constexpr std::int32_t kTitleX = 4, kTitleY1 = 4, kTitleY2 = 20;

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

// Only the first six fields are read, and the sixth may end the line without a comma. "4F" gives
// 79, while an empty field, "1FF" or stray characters reject the whole line.
std::optional<std::array<std::uint8_t, 6>> swatchInks(const std::string& line) {
    std::array<std::uint8_t, 6> inks{};
    std::size_t from = 0;
    for (int i = 0; i < kSwatchInks; ++i) {
        const std::size_t comma = line.find(',', from);
        if (comma == std::string::npos && i < kSwatchInks - 1) return std::nullopt;
        const std::string field =
            trim(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value, 16);
        if (field.empty() || ec != std::errc() || end != field.data() + field.size() || value > 255)
            return std::nullopt;
        inks[i] = std::uint8_t(value);
        from = comma + 1;
    }
    return inks;
}

// Swatch 19 is in column 1, row 1, at (48, 92). Swatch 431, the last, starts at (752, 1060) and
// just fits the page, so check it when changing pitch, size or margins.
SwatchSquare swatchPlace(int k) {
    return {kSwatchPitch * (k % kSwatchColumns) + kSwatchLeft, kSwatchPitch * (k / kSwatchColumns) + kSwatchTop};
}

void drawSheetText(SplitInkPictures& pages, const std::vector<TextLine>& lines) {
    SplitPicture& p = pages.first;
    const auto darkness = renderTextDarkness(lines, kSheetFontFamily, kSheetCellHeight, p.width(), p.height());
    // Pixels of zero darkness are skipped, so earlier drawing survives between the letters.
    for (std::int32_t y = 0; y < p.height(); ++y)
        for (std::int32_t x = 0; x < p.width(); ++x)
            if (const std::uint8_t d = darkness[std::size_t(y) * p.width() + x]) p.pixel(x, y)[0] = d;
}

SplitInkPictures BuildSwatchPages(const std::vector<std::string>& lines, const std::string& title1,
                                  const std::string& title2) {
    SplitInkPictures pages{SplitPicture(kSwatchPageWidth, kSwatchPageHeight),
                           SplitPicture(kSwatchPageWidth, kSwatchPageHeight)};
    drawSheetText(pages, {{kTitleX, kTitleY1, title1}, {kTitleX, kTitleY2, title2}});
    const int count = std::min<int>(int(lines.size()), kSwatchesPerPage);
    for (int k = 0; k < count; ++k) {
        const auto inks = swatchInks(lines[k]);
        // An unreadable line still uses up its index, so later swatches keep their places.
        if (!inks) continue;
        const SwatchSquare at = swatchPlace(k);
        for (std::int32_t y = at.y; y < at.y + kSwatchSize; ++y)
            for (std::int32_t x = at.x; x < at.x + kSwatchSize; ++x) {
                std::uint8_t* a = pages.first.pixel(x, y);
                std::uint8_t* b = pages.second.pixel(x, y);
                for (int c = 0; c < 3; ++c) {
                    a[c] = (*inks)[c];
                    b[c] = (*inks)[c + 3];
                }
            }
    }
    return pages;
}

std::vector<std::string> ReadProfileSwatches(const std::filesystem::path& profile) {
    const platform::IniFile ini(profile);
    std::vector<std::string> lines;
    // A count beyond the keys the section holds reads nothing more.
    const long count = std::min<long>(ini.readInteger("SWATCHES", "COUNT", 0), long(ini.keys("SWATCHES").size()));
    for (long i = 0; i < count; ++i) {
        std::string line = ini.readString("SWATCHES", std::to_string(i), "");
        // Dropping an empty value, by contrast, moves the later lines up one place.
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace nj4::calibration
