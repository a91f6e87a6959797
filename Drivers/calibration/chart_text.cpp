/*
 * Turns lines of text into ink on a chart. drawHeaderText stacks the lines one cell apart, has
 * renderTextDarkness paint them black on white into a Qt image in memory, and stores the resulting
 * darkness as black ink. The renderer needs a Qt application before it touches fonts, so it makes
 * sure of one first, and it sizes the font so that ascent plus descent fill the cell.
 */
#include "Drivers/calibration/chart_text.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QString>

#include <cstdlib>
#include <stdexcept>

namespace nj4::calibration {

namespace {

// Fonts need a GUI application; a host without one (the command line) gets
// an offscreen one, which needs no display.
void ensureFontMachinery() {
    if (QCoreApplication::instance()) return;
    // Static because QGuiApplication keeps references to argc and argv, which must stay valid as
    // long as the application object does.
    static int argc = 3;
    static char arg0[] = "novajet4", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    new QGuiApplication(argc, argv);  // lives until the process ends
}

// 72 dots per inch, so that point sizes are pixel sizes.
constexpr int kDotsPerMeterAt72Dpi = 2835;

QFont fontWithCellHeight(const char* family, std::int32_t cellHeight) {
    QFont font(QString::fromLatin1(family));
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    // Qt silently substitutes another family for a missing one, which would change the text's
    // metrics, so the family actually resolved is compared with the one asked for.
    if (QFontInfo(font).family() != QString::fromLatin1(family))
        throw std::runtime_error(std::string("the font ") + family +
                                 " is not installed (Debian package fonts-liberation)");
    // The cell height is the font's ascent plus descent; find the em size that gives it.
    constexpr double kReference = 1000.0;
    const QRawFont raw = QRawFont::fromFont([&] {
        QFont f = font;
        f.setPixelSize(int(kReference));
        return f;
    }());
    // Measured at a size of 1000 so that rounding in the metrics hardly matters. If ascent plus
    // descent came to 1125, the ratio would be 1.125 and a cell of 18 pixels would need size 16.
    const double cellPerEm = (raw.ascent() + raw.descent()) / kReference;
    font.setPointSizeF(cellHeight / cellPerEm);
    return font;
}

}  // namespace

std::vector<std::uint8_t> renderTextDarkness(const std::vector<TextLine>& lines, const char* family,
                                             std::int32_t cellHeight, std::int32_t width, std::int32_t height) {
    // Negative sides count as 0; converted to size_t unclamped they would ask for an enormous
    // buffer.
    std::vector<std::uint8_t> darkness(std::size_t(std::max(width, 0)) * std::max(height, 0), 0);
    // Leaves before any Qt setup, so a blank area needs neither an application nor an installed
    // font.
    if (lines.empty() || width <= 0 || height <= 0 || cellHeight <= 0) return darkness;
    ensureFontMachinery();
    QImage image(width, height, QImage::Format_RGB32);
    // 72 / 0.0254 is 2834.6, hence 2835. The font size is set in points, so another resolution
    // here would scale the text away from the cell height.
    image.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
    image.fill(Qt::white);
    {
        // The enclosing block ends the painter before the image is read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(fontWithCellHeight(family, cellHeight));
        painter.setPen(Qt::black);
        for (const TextLine& line : lines) {
            // The cell fixes where the line starts; with TextDontClip a long line runs on until
            // the image's edge cuts it.
            const QRect cell(line.x, line.y, width - line.x, cellHeight);
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::fromLatin1(line.text));
        }
    }
    for (std::int32_t y = 0; y < height; ++y) {
        // Without antialiasing the pixels are black or white, so one colour channel is enough to
        // tell the darkness.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (std::int32_t x = 0; x < width; ++x)
            darkness[std::size_t(y) * width + x] = std::uint8_t(255 - qBlue(row[x]));
    }
    return darkness;
}

// Adding 18, half the divisor, rounds to nearest: patch 36 gives 558 / 36 = 15, and patch 30 gives
// 468 / 36 = 13 (from 12.5).
std::int32_t headerCellHeight(std::int32_t patchSize) { return (patchSize * 15 + 18) / 36; }

std::int32_t drawHeaderText(InkPicture& picture, const std::vector<std::string>& lines, std::int32_t patchSize) {
    const std::int32_t cell = headerCellHeight(patchSize);
    const std::int32_t blockHeight = std::int32_t(lines.size()) * cell;
    std::vector<TextLine> placed;
    for (std::size_t i = 0; i < lines.size(); ++i) placed.push_back({patchSize, std::int32_t(i) * cell, lines[i]});
    const std::int32_t rows = std::min(blockHeight, picture.height());
    const auto darkness = renderTextDarkness(placed, kHeaderFontFamily, cell, picture.width(), rows);
    // Overwrites these rows over the full width, blank areas included (black amount 0), so
    // anything else wanted there has to be drawn after the header.
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < picture.width(); ++x)
            picture.set(x, y, {darkness[std::size_t(y) * picture.width() + x], 0, 0, 1});
    // The full height even where the picture was too short for the text, so callers must check the
    // room left before drawing below it.
    return blockHeight;
}

}  // namespace nj4::calibration
