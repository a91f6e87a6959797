// Tfprintwiz, "Print GMA Samples": pages for the introduction (with "Color
// Charts"), the tile and gap sizes, the header picture, the layout and the
// print. The layout (sample_layout.h) is computed again on every change; the
// print builds the sheet (sample_sheet.h) and hands it to the preview's print
// callback. The caller writes its window list to the sample file afterwards.
#pragma once

#include <QDialog>
#include <QImage>
#include <filesystem>
#include <vector>

#include "Drivers/Gamut/gma_settings.h"
#include "Drivers/Gamut/tools/sample_layout.h"
#include "Drivers/plugin/preview_print.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace nj4 {

class SoftProofSource;
class TmmNumEdit;

class Tfprintwiz : public QDialog {
    Q_OBJECT
public:
    Tfprintwiz(SoftProofSource& source, std::vector<GmaSettings> records, std::filesystem::path sampleFile,
               PreviewPrintCallback print, std::filesystem::path hostFolder, QWidget* parent = nullptr);

    const SampleLayout& layout() const { return layout_; }
    const QImage& header() const { return header_; }
    // The sheet as printed (Lab bytes); null until printed or when it could not be made.
    const QImage& sheet() const { return sheet_; }
    int page() const;
    void setPage(int page);
    // The date on the sheet's title (the short date format; tests fix it).
    QString date;

    // Handlers.
    void Recompute();
    void PasteHeader();
    void LoadHeader();
    void CopyHeader();
    void EditHeader();
    void ColorCharts();
    void Print();

    QTabWidget* pages;
    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnCancel;
    QPushButton* btnColorCharts;
    QPushButton* btnSmall;
    QPushButton* btnMedium;
    QPushButton* btnLarge;
    TmmNumEdit* edTile;
    TmmNumEdit* edGap;
    QLabel* imgHeader;
    QPushButton* btnPaste;
    QPushButton* btnLoad;
    QPushButton* btnCopy;
    QPushButton* btnEdit;
    QCheckBox* cbInclude;
    QRadioButton* rbLetter;
    QRadioButton* rbRoll;
    QLabel* lblArrangement;
    QLabel* lblSize;
    QLabel* imgLayout;
    QPushButton* btnPrint;
    QPushButton* btnTest;
    QLabel* lblProgress;

private:
    QWidget* introPage();
    QWidget* tilePage();
    QWidget* headerPage();
    QWidget* layoutPage();
    QWidget* printPage();
    void setHeader(const QImage& picture);
    void showPageButtons();
    void drawLayoutPicture();

    SoftProofSource& source_;
    std::vector<GmaSettings> records_;
    std::filesystem::path sampleFile_, hostFolder_;
    PreviewPrintCallback print_;
    SampleLayout layout_;
    QImage header_, sheet_;
};

}  // namespace nj4
