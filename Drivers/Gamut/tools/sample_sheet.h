// The sheet of the "Print GMA Samples" wizard: every record's soft proof as
// a labelled tile where sample_layout.h puts it, on a ground of R 128, G 128,
// B 255 (Lab white in the Lab byte order), with the sheet's title label at
// the top. Every picture on it holds Lab bytes (lab_image_print.h).
#pragma once

#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "Drivers/Gamut/tools/sample_layout.h"

namespace nj4 {

class SoftProofSource;

// A white 240 x 40 label with the text in Arial 10 at (5, 15), in display colours.
QImage SampleLabel(const QString& text);
// "[GMW0003]  24/12/2026": the sample file's name without extension and the date.
QString SheetTitle(const std::string& sampleFile, const QString& date);

struct SampleTileContent {
    QImage proof;             // Lab bytes
    std::string description;  // the label under the proof
};

// The sheet, or a null image when one that large cannot be made. `header`
// (display colours, 240 x 120) is drawn above each proof when not null;
// labels and header go through `source`'s Lab conversion.
QImage BuildSampleSheet(const SampleLayout& layout, const std::vector<SampleTileContent>& tiles, const QImage& header,
                        const QString& title, SoftProofSource& source);

}  // namespace nj4
