/*
 * Turns a printer byte stream into PNG pictures and a text summary. The stream is decoded twice: a
 * first pass without a row visitor yields the picture size, plane count and bit depth, and a
 * second hands over rows that are coloured and written straight away, so no whole picture is held
 * here. A plane layout links the two, translating the position at which a plane was sent into a
 * channel and its ink. The summary works from the first pass's result alone.
 */
#include "tools/decode/render.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/png_writer.h"

namespace nj4::decode {

namespace {

constexpr int kChannels = 8;

InkColour Full(const char* letter, double r, double g, double b) { return {letter, {r, g, b}}; }
// The same hue at a fraction of its density.
InkColour Lighter(const char* name, const InkColour& full, double strength) {
    // Scales the ink's distance from white, so strength 0 would give white and 1 the full ink.
    // Cyan's red of 0 at strength 0.35 becomes 1 - 0.35 * 1 = 0.65.
    InkColour ink{name, {}};
    for (int i = 0; i < 3; ++i) ink.rgb[i] = 1.0 - strength * (1.0 - full.rgb[i]);
    return ink;
}

std::vector<InkColour> InksOf(std::int32_t inkSet) {
    const InkColour k = Full("K", 0, 0, 0), c = Full("C", 0, 0.62, 0.88), m = Full("M", 0.9, 0, 0.5),
                    y = Full("Y", 1, 0.93, 0), o = Full("O", 1, 0.5, 0), g = Full("G", 0, 0.6, 0.25),
                    r = Full("R", 0.85, 0.1, 0.1), b = Full("B", 0.1, 0.1, 0.7);
    // The lists are in channel order, not sending order. A file with fewer than eight planes uses
    // the leading entries, so six planes of set 2 end at LM.
    switch (inkSet) {
    case 2: return {k, c, m, y, Lighter("LC", c, 0.35), Lighter("LM", m, 0.35), r, b};
    case 3: return {k, c, m, y, o, g, Lighter("LC", c, 0.35), Lighter("LM", m, 0.35)};
    case 4:
        return {k, c, m, y, Lighter("MC", c, 0.6), Lighter("MM", m, 0.6), Lighter("LC", c, 0.3), Lighter("LM", m, 0.3)};
    default: return {k, c, m, y, o, g, r, b};
    }
}

std::int32_t GuessInkSet(std::int32_t planes) {
    switch (planes) {
    case 6: return 2;
    case 8: return 4;
    default: return 0;
    }
}

}  // namespace

PlaneLayout LayoutFor(std::int32_t planesPerRow, std::int32_t inkSet) {
    PlaneLayout layout;
    // Any negative ink set asks for the guess; zero is a real set and is kept.
    layout.inkSet = inkSet >= 0 ? inkSet : GuessInkSet(planesPerRow);
    layout.inks = InksOf(layout.inkSet);
    for (int i = 0; i < planesPerRow; ++i) layout.channelAt.push_back(i);
    // With these sets and all eight planes, position 4 carries channel 7 and positions 5 to 7
    // carry channels 4 to 6. Other combinations keep position and channel equal.
    if ((layout.inkSet == 3 || layout.inkSet == 4) && planesPerRow == kChannels)
        layout.channelAt = {0, 1, 2, 3, 7, 4, 5, 6};
    return layout;
}

std::string PlanePictureName(std::int32_t channel, const InkColour& ink) {
    return "channel" + std::to_string(channel) + "-" + ink.letter + ".png";
}

JobInfo RenderPrinterFile(std::span<const std::uint8_t> bytes, const RenderOptions& options) {
    // A damaged stream throws here, before any picture or folder has been created.
    const JobInfo survey = DecodePrinterStream(bytes, options.decode);
    if (options.picture.empty() && options.planesDir.empty()) return survey;
    if (survey.rows == 0 || survey.rasterWidth <= 0)
        throw std::runtime_error("the printer file holds no raster rows to draw");
    const PlaneLayout layout = LayoutFor(survey.planesPerRow, options.inkSet);
    const auto width = static_cast<std::uint32_t>(survey.rasterWidth);
    // Takes the rows actually sent, not the header's raster height, because the second pass writes
    // one picture row per decoded row. The count covers the whole file, so the pages of a
    // multi-page file are stacked in one picture.
    const auto height = static_cast<std::uint32_t>(survey.rows);
    const double maxLevel = survey.dotMode == 2 ? 3.0 : 1.0;

    using platform::PngColour;
    using platform::PngWriter;
    std::unique_ptr<PngWriter> picture;
    if (!options.picture.empty()) picture = std::make_unique<PngWriter>(options.picture, width, height, PngColour::Rgb);
    std::vector<std::unique_ptr<PngWriter>> planes;
    if (!options.planesDir.empty()) {
        std::filesystem::create_directories(options.planesDir);
        // The writers are stored by output position, the index the row visitor uses, while the
        // file name and ink come from the channel.
        for (int position = 0; position < survey.planesPerRow; ++position) {
            const int c = layout.channelAt[position];
            planes.push_back(std::make_unique<PngWriter>(
                (std::filesystem::path(options.planesDir) / PlanePictureName(c, layout.inks[c])).string(), width,
                height, PngColour::Grey));
        }
    }

    // Per channel and level, the factor each colour component is multiplied by.
    std::vector<std::array<std::array<double, 3>, 4>> absorb(static_cast<std::size_t>(survey.planesPerRow));
    for (int position = 0; position < survey.planesPerRow; ++position)
        for (int level = 0; level < 4; ++level)
            for (int k = 0; k < 3; ++k) {
                // With two bits, level 2 covers 2/3, so an ink component of 0 lets 1 - 2/3 = 0.33
                // through. With one bit, levels above 1 are capped at full coverage.
                const double coverage = std::min(1.0, level / maxLevel);
                absorb[position][level][k] = 1.0 - coverage * (1.0 - layout.inks[layout.channelAt[position]].rgb[k]);
            }

    std::vector<std::uint8_t> rgb(width * 3u), grey(width);
    std::vector<double> light(width * 3u);
    DecodeOptions fixed = options.decode;
    // Pins the bit depth the survey settled on, so that the second pass yields levels on the scale
    // maxLevel and the absorb table were built for.
    fixed.dotMode = survey.dotMode;
    DecodePrinterStream(bytes, fixed, [&](std::int64_t, const RowLevels& levels) {
        // Starts from white paper; each plane then multiplies in its share. Full cyan over full
        // yellow gives green 0.62 * 0.93 = 0.577, stored as 147.
        std::fill(light.begin(), light.end(), 1.0);
        for (std::size_t position = 0; position < levels.size(); ++position) {
            const auto& row = levels[position];
            for (std::uint32_t x = 0; x < width; ++x) {
                // The mask keeps the index inside the four-level table.
                const auto& a = absorb[position][row[x] & 3];
                for (int k = 0; k < 3; ++k) light[x * 3 + k] *= a[k];
            }
            if (!planes.empty()) {
                // Paper is white and full coverage black: level 1 of 3 becomes 255 * 2/3 = 170.
                for (std::uint32_t x = 0; x < width; ++x)
                    grey[x] = static_cast<std::uint8_t>(std::lround(255.0 * (1.0 - std::min(1.0, row[x] / maxLevel))));
                planes[position]->writeRow(grey.data());
            }
        }
        if (picture) {
            // No clamp is needed, since light is a product of factors between 0 and 1.
            for (std::size_t i = 0; i < rgb.size(); ++i)
                rgb[i] = static_cast<std::uint8_t>(std::lround(255.0 * light[i]));
            picture->writeRow(rgb.data());
        }
    });
    // Reached only when the second pass has delivered its rows without throwing.
    if (picture) picture->finish();
    for (auto& p : planes) p->finish();
    return survey;
}

std::string DescribeJob(const JobInfo& info) {
    std::ostringstream out;
    // Pads the label to 18 columns and returns the stream, so the caller can chain the value and
    // end the line itself.
    auto line = [&](const char* label) -> std::ostringstream& {
        out << label;
        for (int pad = static_cast<int>(std::strlen(label)); pad < 18; ++pad) out << ' ';
        return out;
    };
    auto inches = [](std::int64_t units) { return static_cast<double>(units) / 1016.0; };
    out.setf(std::ios::fixed);
    out.precision(2);
    line("Plot size:") << info.plotLength << " x " << info.plotWidth << " plotter units (length x width; "
                       << inches(info.plotLength) << " x " << inches(info.plotWidth) << " in)\n";
    line("Raster size:") << info.rasterWidth << " x " << info.rasterHeight << " dots (width x rows)\n";
    line("Resolution:") << info.resolution << " dpi across";
    // Rows divided by the length in inches: 6000 rows over 10160 units (10 in) give 600 dpi. The
    // test also skips the -1 that marks an unset field.
    if (info.plotLength > 0 && info.rasterHeight > 0)
        out << ", " << std::llround(static_cast<double>(info.rasterHeight) * 1016.0 / info.plotLength)
            << " dpi along (from the plot length)";
    out << "\n";
    line("Pass mode code:") << info.passCode << "\n";
    line("Direction:") << (info.directionCode == 1   ? "one direction"
                           : info.directionCode == 2 ? "both directions"
                                                     : "not set")
                       << " (code " << info.directionCode << ")\n";
    line("Compression:") << "method " << info.compression << (info.compression == 2 ? " (PackBits)" : "") << "\n";
    line("Rows:") << info.rows << "\n";
    if (info.pages.size() > 1) {
        line("Pages:") << info.pages.size() << " (one job each)\n";
        for (std::size_t i = 0; i < info.pages.size(); ++i) {
            const PageInfo& p = info.pages[i];
            line(("  page " + std::to_string(i + 1) + ":").c_str())
                << p.rasterWidth << " x " << p.rasterHeight << " dots, " << p.rows << " rows";
            if (p.plotLength > 0) out << ", " << inches(p.plotLength) << " in long";
            out << "\n";
        }
    }
    line("Planes per row:") << info.planesPerRow << "\n";
    // Ambiguity is tested before inference, so its hint about --bits wins when both flags are set.
    line("Bits per pixel:") << info.dotMode
                            << (info.dotModeAmbiguous  ? " (assumed: the plane sizes fit 1 and 2; --bits decides)"
                                : info.dotModeInferred ? " (inferred from the plane sizes)"
                                                       : "")
                            << "\n";
    line("Plane bytes:") << info.planeBytes << " compressed\n";
    line("File bytes:") << info.fileBytes << "\n";
    if (info.trailer) {
        line("Trailer:") << "plot " << info.trailerPlotLength << " x " << info.trailerPlotWidth << ", rotation "
                         << info.rotation;
        // Values 0 and 100 under IP print as ", IP 0,100"; an empty list prints just the name.
        auto list = [&](const char* name, const std::vector<std::int64_t>& v) {
            out << ", " << name;
            for (std::size_t i = 0; i < v.size(); ++i) out << (i ? "," : " ") << v[i];
        };
        list("IP", info.scalingPoints);
        list("SC", info.scaling);
        out << "\n";
    } else {
        line("Trailer:") << "none\n";
    }
    // A move flag adds 1 when set, and the remaining vectors are counted as draws.
    std::size_t moves = 0;
    for (const auto& v : info.vectors) moves += v.move;
    line("Cut vectors:") << info.vectors.size() << " (" << moves << " moves, " << info.vectors.size() - moves
                         << " draws) in " << info.cuts << " cut(s)\n";
    return out.str();
}

}  // namespace nj4::decode
