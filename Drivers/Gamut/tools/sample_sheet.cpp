/*
 * Paints the sample sheet from a finished layout. Everything on it has to be Lab bytes, so the
 * title, the header and the labels are drawn in display colours and converted first, while the
 * proofs arrive converted and are painted as they are. Each tile is stacked from its top: header
 * if there is one, then proof, then label.
 */
#include "Drivers/Gamut/tools/sample_sheet.h"

#include <QFileInfo>
#include <QPainter>
#include <filesystem>

#include "Drivers/Gamut/tools/lab_image_print.h"
#include "Drivers/Gamut/tools/soft_proof_source.h"

namespace nj4 {

namespace {

constexpr int kLabelFontPoints = 10;
constexpr int kLabelTextX = 5, kLabelTextY = 15;
constexpr int kTitleY = -10;
// The ground: R 128, G 128, B 255, which reads L 100, a 0, b 0.
const QRgb kSheetGround = qRgb(128, 128, 255);

QImage toLab(SoftProofSource& source, const QImage& display) {
    return LabImage(source.toLab(PictureFromImage(display)));
}

}  // namespace

QImage SampleLabel(const QString& text) {
    QImage label(kSampleLabelWidth, kSampleLabelHeight, QImage::Format_RGB32);
    label.fill(Qt::white);
    QPainter p(&label);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(kLabelFontPoints);
    p.setFont(font);
    p.setPen(Qt::black);
    // drawText places the baseline, so the ascent is added to make the Y constant the top of the
    // text.
    p.drawText(QPoint(kLabelTextX, kLabelTextY + QFontMetrics(font).ascent()), text);
    return label;
}

QString SheetTitle(const std::string& sampleFile, const QString& date) {
    const std::string stem = std::filesystem::path(sampleFile).stem().string();
    return QStringLiteral("[") + QString::fromStdString(stem) + QStringLiteral("]  ") + date;
}

QImage BuildSampleSheet(const SampleLayout& layout, const std::vector<SampleTileContent>& tiles, const QImage& header,
                        const QString& title, SoftProofSource& source) {
    if (layout.sheetWidth <= 0 || layout.sheetHeight <= 0) return {};
    // A side at the limit may have been cut down to it by the layout, so its true length is
    // unknown.
    if (layout.sheetWidth >= kMaxSheetSide || layout.sheetHeight >= kMaxSheetSide) return {};
    QImage sheet(layout.sheetWidth, layout.sheetHeight, QImage::Format_RGB32);
    if (sheet.isNull()) return {};
    sheet.fill(kSheetGround);
    QPainter p(&sheet);
    // The label is 40 high and starts at -10, so it ends above the first row of tiles at 40.
    p.drawImage(0, kTitleY, toLab(source, SampleLabel(title)));
    // Converted once and reused for each tile.
    const QImage headerLab =
        header.isNull() ? QImage() : toLab(source, header.scaled(kSampleHeaderWidth, kSampleHeaderHeight));
    for (std::size_t i = 0; i < tiles.size() && i < layout.tiles.size(); ++i) {
        const SampleTile& at = layout.tiles[i];
        int y = at.y;
        if (!headerLab.isNull()) {
            p.drawImage(at.x, y, headerLab);
            y += kSampleHeaderHeight;
        }
        const QImage& proof = tiles[i].proof;
        // Centres a proof narrower than its tile: 200 in 240 starts 20 further right.
        p.drawImage(at.x + (layout.tileWidth - proof.width()) / 2, y, proof);
        y += proof.height();
        p.drawImage(at.x, y, toLab(source, SampleLabel(QString::fromStdString(tiles[i].description))));
    }
    return sheet;
}

}  // namespace nj4
