/*
 * Makes a viewable RGB image of a chart. Each pixel's inks are resolved into eight channel
 * amounts, composite works out the light they leave, and the finished rows go into a PNG. Both
 * kinds of picture share the loop in view and differ in where the amounts come from:
 * channelAmounts decodes an ink pixel's code, while a split pair already holds them as bytes.
 */
#include "Drivers/calibration/chart_view.h"

#include "Drivers/separation/spot_inks.h"
#include "platform/png_writer.h"

namespace nj4::calibration {

namespace {

// Colour of each ink at full strength (red, green, blue, 0..1).
constexpr std::array<std::array<double, 3>, 8> kInkColours = {{
    {0.10, 0.10, 0.10},  // K
    {0.00, 0.62, 0.90},  // C
    {0.90, 0.05, 0.50},  // M
    {1.00, 0.90, 0.00},  // Y
    {1.00, 0.50, 0.05},  // O
    {0.00, 0.65, 0.30},  // G
    {0.85, 0.10, 0.10},  // R
    {0.10, 0.20, 0.75},  // B
}};

// Each ink lets through 1 - amount * (1 - colour) of the light and the factors multiply, so the
// order of inks does not matter. Full cyan alone gives red 0 and green 158 (0.62 * 255 + 0.5, cut
// off); no ink leaves 255.
void composite(const std::array<int, 8>& amounts, std::uint8_t* rgb) {
    for (int c = 0; c < 3; ++c) {
        double light = 1.0;
        for (int ink = 0; ink < 8; ++ink) light *= 1.0 - amounts[ink] / 255.0 * (1.0 - kInkColours[ink][c]);
        rgb[c] = std::uint8_t(light * 255.0 + 0.5);
    }
}

template <typename Amounts>
std::vector<std::uint8_t> view(std::int32_t width, std::int32_t height, Amounts amountsAt) {
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) composite(amountsAt(x, y), &rgb[(std::size_t(y) * width + x) * 3]);
    return rgb;
}

void write(const std::filesystem::path& file, std::int32_t width, std::int32_t height,
           const std::vector<std::uint8_t>& rgb) {
    platform::writePng(file, std::uint32_t(width), std::uint32_t(height), platform::PngColour::Rgb, rgb.data(),
                       std::size_t(width) * 3);
}

}  // namespace

std::array<int, 8> channelAmounts(InkPixel p) {
    std::array<int, 8> a{};
    // The top bit is ignored: code 0x81 is read as 1.
    const int code = p.code & 0x7F;
    if (code == 0) {
        a[1] = p.a0, a[2] = p.a1, a[3] = p.a2;
    } else if (code == 1) {
        a[0] = p.a0;
    } else {
        try {
            AssignSpotInks(p.a0, p.a1, p.a2, code, a);
        } catch (const SpotColorError&) {
            // Drops anything the call may have stored before it threw, so the pixel shows as bare
            // white.
            a.fill(0);
        }
    }
    return a;
}

std::vector<std::uint8_t> viewPixels(const InkPicture& p) {
    return view(p.width(), p.height(), [&](std::int32_t x, std::int32_t y) { return channelAmounts(p.at(x, y)); });
}

std::vector<std::uint8_t> viewPixels(const SplitInkPictures& p) {
    // The first picture sets the size and the second is read at the same positions, so it must be
    // at least as wide and as high. Channels 6 and 7 have no place in a pair and stay 0.
    return view(p.first.width(), p.first.height(), [&](std::int32_t x, std::int32_t y) {
        const std::uint8_t* a = p.first.pixel(x, y);
        const std::uint8_t* b = p.second.pixel(x, y);
        return std::array<int, 8>{a[0], a[1], a[2], b[0], b[1], b[2], 0, 0};
    });
}

void writeChartView(const std::filesystem::path& file, const InkPicture& picture) {
    write(file, picture.width(), picture.height(), viewPixels(picture));
}

void writeChartView(const std::filesystem::path& file, const SplitInkPictures& pictures) {
    write(file, pictures.first.width(), pictures.first.height(), viewPixels(pictures));
}

}  // namespace nj4::calibration
