/*
 * Runs a five-page wizard that lays out one soft-proofed tile per GMA record on a sheet and prints
 * it. The constructor builds the pages, and their controls then feed Recompute, which turns tile
 * size, gap, paper and header choice into layout_ and redraws the layout page. Print takes that
 * same layout_, proofs the records one by one, builds the sheet and sends it to the print
 * callback. The header picture is shared state too: setHeader replaces it from the clipboard, a
 * file or the editor, and Print reads it at the end.
 */
#include "Drivers/Gamut/tools/print_wizard_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "Drivers/Gamut/tools/colour_chart_form.h"
#include "Drivers/Gamut/tools/lab_image_print.h"
#include "Drivers/Gamut/tools/sample_sheet.h"
#include "Drivers/Gamut/tools/soft_proof_source.h"
#include "Drivers/ui/bitmap_edit_form.h"
#include "Drivers/ui/mm_num_edit.h"
#include "Drivers/ui/window_host.h"
#include "platform/ui.h"

namespace nj4 {

namespace {

using platform::Button;
using platform::MessageKind;

constexpr int kWizardWidth = 520, kWizardHeight = 430;
constexpr int kLayoutPictureWidth = 300, kLayoutPictureHeight = 200;
constexpr double kMaxTileMm = 1000, kMaxGapMm = 500;
constexpr const char* kPrintedText =
    "Samples Printed.\rYou can retrieve the sample windows by\rloading the GMW file into the window list.";

// The text is copied into the label, so callers may pass the c_str() of a temporary string; the
// parent owns the label.
QLabel* wrapped(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    return label;
}

// The header the wizard starts with: white, framed, with its purpose.
QImage defaultHeader() {
    QImage picture(kSampleHeaderWidth, kSampleHeaderHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(Qt::black);
    // One less than the size each way, because QPainter's outline reaches one pixel beyond the
    // rectangle's width and height; the full size would lose the right and bottom edges.
    p.drawRect(0, 0, kSampleHeaderWidth - 1, kSampleHeaderHeight - 1);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14);
    font.setBold(true);
    p.setFont(font);
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("NovaJet 4\nGMA Samples"));
    return picture;
}

}  // namespace

// `source` is kept by reference and must outlive the dialog; the records, paths and callback are
// held as members of its own. The members are set before the body runs because the page builders
// already read them: introPage shows the record count and the sample file's name, headerPage shows
// header_.
Tfprintwiz::Tfprintwiz(SoftProofSource& source, std::vector<GmaSettings> records, std::filesystem::path sampleFile,
                       PreviewPrintCallback print, std::filesystem::path hostFolder, QWidget* parent)
    : QDialog(parent), date(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)), source_(source),
      records_(std::move(records)), sampleFile_(std::move(sampleFile)), hostFolder_(std::move(hostFolder)),
      print_(std::move(print)), header_(defaultHeader()) {
    setWindowTitle(QStringLiteral("Print GMA Samples (") + QString::fromStdString(sampleFile_.filename().string()) +
                   QStringLiteral(")"));
    setFixedSize(kWizardWidth, kWizardHeight);
    auto* box = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    // With the tab bar hidden there are no tabs to click; Back and Next turn the pages in the
    // order they are added here.
    pages->tabBar()->hide();
    pages->setDocumentMode(true);
    pages->addTab(introPage(), QStringLiteral("Introduction"));
    pages->addTab(tilePage(), QStringLiteral("Tiles"));
    pages->addTab(headerPage(), QStringLiteral("Header"));
    pages->addTab(layoutPage(), QStringLiteral("Layout"));
    pages->addTab(printPage(), QStringLiteral("Print"));
    box->addWidget(pages, 1);
    auto* buttons = new QHBoxLayout;
    btnBack = new QPushButton(QStringLiteral("< &Back"), this);
    btnNext = new QPushButton(QStringLiteral("Next >"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addSpacing(12);
    buttons->addWidget(btnCancel);
    box->addLayout(buttons);
    connect(btnBack, &QPushButton::clicked, this, [this] { setPage(page() - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { setPage(page() + 1); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only now because adding the first tab already changes the current index, at a time
    // when the buttons don't exist yet. That is why showPageButtons is called once by hand below.
    connect(pages, &QTabWidget::currentChanged, this, [this] { showPageButtons(); });
    // Needs the widgets of the tile, header and layout pages, so it has to follow all the addTab
    // calls. It fills in the layout page before the user first gets there.
    Recompute();
    showPageButtons();
}

QWidget* Tfprintwiz::introPage() {
    auto* page = new QWidget;
    page->setObjectName("intro");
    auto* box = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("Print GMA Samples"), page);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    box->addWidget(title);
    box->addWidget(
        wrapped("This wizard prints the visible GMA windows side by side on one sheet, each as a labelled "
                "tile of its soft proof, so that you can compare the printed variants.",
                page));
    box->addWidget(wrapped(("The list of windows is saved as " + sampleFile_.filename().string() +
                            " beside the program; load it into the window list later to get the printed variants "
                            "back.")
                               .c_str(),
                           page));
    box->addWidget(wrapped(("Windows to print: " + std::to_string(records_.size())).c_str(), page));
    box->addSpacing(12);
    box->addWidget(wrapped("To print a chart of one hue of the printer's gamut instead, use Color Charts.", page));
    btnColorCharts = new QPushButton(QStringLiteral("Color Charts"), page);
    connect(btnColorCharts, &QPushButton::clicked, this, &Tfprintwiz::ColorCharts);
    box->addWidget(btnColorCharts, 0, Qt::AlignLeft);
    box->addStretch();
    return page;
}

QWidget* Tfprintwiz::tilePage() {
    auto* page = new QWidget;
    page->setObjectName("tiles");
    auto* box = new QVBoxLayout(page);
    box->addWidget(wrapped("Choose the width of each sample tile, or type a width in mm or inches.", page));
    auto* sizes = new QHBoxLayout;
    btnSmall = new QPushButton(QStringLiteral("Small\n1 inch"), page);
    btnMedium = new QPushButton(QStringLiteral("Medium\n2 inch"), page);
    btnLarge = new QPushButton(QStringLiteral("Large\n3 inch"), page);
    // The init-capture `mm = mm` gives each button's handler its own copy of the width; C++17
    // doesn't let a lambda capture a structured binding by name.
    for (auto [button, mm] :
         {std::pair{btnSmall, kSmallTileMm}, {btnMedium, kMediumTileMm}, {btnLarge, kLargeTileMm}}) {
        button->setMinimumHeight(48);
        sizes->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, mm = mm] {
            edTile->SetValue(mm);
            Recompute();
        });
    }
    box->addLayout(sizes);
    auto* grid = new QGridLayout;
    edTile = new TmmNumEdit(page);
    edGap = new TmmNumEdit(page);
    edTile->SetMaxValue(kMaxTileMm);
    edGap->SetMaxValue(kMaxGapMm);
    edTile->SetDecimals(1);
    edGap->SetDecimals(1);
    // The starting values go in before OnValidEntry is attached. Recompute reads widgets of the
    // header and layout pages, which are built after this one, so it must not run from here.
    edTile->SetValue(kSmallTileMm);
    edGap->SetValue(kDefaultGapMm);
    for (TmmNumEdit* edit : {edTile, edGap}) edit->OnValidEntry = [this](TmmNumEdit*) { Recompute(); };
    grid->addWidget(new QLabel(QStringLiteral("Tile Size:"), page), 0, 0);
    grid->addWidget(edTile, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Gap Size:"), page), 1, 0);
    grid->addWidget(edGap, 1, 1);
    grid->setColumnStretch(2, 1);
    box->addLayout(grid);
    box->addWidget(wrapped("The gap is the space left between two tiles.", page));
    box->addStretch();
    return page;
}

QWidget* Tfprintwiz::headerPage() {
    auto* page = new QWidget;
    page->setObjectName("header");
    auto* box = new QVBoxLayout(page);
    box->addWidget(wrapped("Select a custom header to appear above each sample printout.", page));
    auto* row = new QHBoxLayout;
    imgHeader = new QLabel(page);
    imgHeader->setFixedSize(kSampleHeaderWidth + 2, kSampleHeaderHeight + 2);
    imgHeader->setFrameStyle(QFrame::Box);
    row->addWidget(imgHeader, 0, Qt::AlignTop);
    auto* actions = new QVBoxLayout;
    btnPaste = new QPushButton(QStringLiteral("Paste"), page);
    btnLoad = new QPushButton(QStringLiteral("Load..."), page);
    btnCopy = new QPushButton(QStringLiteral("Copy"), page);
    btnEdit = new QPushButton(QStringLiteral("Edit"), page);
    for (QPushButton* b : {btnPaste, btnLoad, btnCopy, btnEdit}) actions->addWidget(b);
    actions->addStretch();
    row->addLayout(actions);
    row->addStretch();
    box->addLayout(row);
    cbInclude = new QCheckBox(QStringLiteral("Include Header"), page);
    box->addWidget(cbInclude);
    box->addStretch();
    connect(btnPaste, &QPushButton::clicked, this, &Tfprintwiz::PasteHeader);
    connect(btnLoad, &QPushButton::clicked, this, &Tfprintwiz::LoadHeader);
    connect(btnCopy, &QPushButton::clicked, this, &Tfprintwiz::CopyHeader);
    connect(btnEdit, &QPushButton::clicked, this, &Tfprintwiz::EditHeader);
    connect(cbInclude, &QCheckBox::toggled, this, &Tfprintwiz::Recompute);
    // Puts the starting header into the label, which has to exist by now. Passing header_ to a
    // function that assigns header_ works because the scaled picture is finished before the
    // assignment.
    setHeader(header_);
    return page;
}

QWidget* Tfprintwiz::layoutPage() {
    auto* page = new QWidget;
    page->setObjectName("layout");
    auto* box = new QVBoxLayout(page);
    auto* paper = new QGroupBox(QStringLiteral("Paper"), page);
    auto* paperBox = new QHBoxLayout(paper);
    rbLetter = new QRadioButton(QStringLiteral("Letter"), paper);
    rbRoll = new QRadioButton(QStringLiteral("Roll"), paper);
    // Checked before the toggled handlers are connected further down; otherwise Recompute would
    // run here while the labels it writes to are still missing.
    rbLetter->setChecked(true);
    paperBox->addWidget(rbLetter);
    paperBox->addWidget(rbRoll);
    paperBox->addStretch();
    box->addWidget(paper);
    lblArrangement = new QLabel(page);
    lblSize = new QLabel(page);
    box->addWidget(lblArrangement);
    box->addWidget(lblSize);
    imgLayout = new QLabel(page);
    imgLayout->setFixedSize(kLayoutPictureWidth, kLayoutPictureHeight);
    box->addWidget(imgLayout, 0, Qt::AlignHCenter);
    box->addStretch();
    for (QRadioButton* paperChoice : {rbLetter, rbRoll})
        connect(paperChoice, &QRadioButton::toggled, this, [this](bool chosen) {
            // A change of paper toggles both buttons, one off and one on. Reacting only to the one
            // switched on gives a single Recompute: picking Roll ignores Letter's toggled(false).
            if (chosen) Recompute();
        });
    return page;
}

QWidget* Tfprintwiz::printPage() {
    auto* page = new QWidget;
    page->setObjectName("print");
    auto* box = new QVBoxLayout(page);
    box->addWidget(
        wrapped("Load the printer with media for the sheet shown on the layout page, then press Print. "
                "The sheet goes to the printer as one job named \"GMA Samples\".",
                page));
    btnPrint = new QPushButton(QStringLiteral("  Print"), page);
    btnPrint->setMinimumHeight(40);
    box->addWidget(btnPrint, 0, Qt::AlignLeft);
    lblProgress = new QLabel(page);
    box->addWidget(lblProgress);
    box->addStretch();
    btnTest = new QPushButton(QStringLiteral("test1234"), page);
    box->addWidget(btnTest, 0, Qt::AlignRight);
    connect(btnPrint, &QPushButton::clicked, this, &Tfprintwiz::Print);
    // Kind 1 does nothing at the callback; the button checks that it is reached.
    connect(btnTest, &QPushButton::clicked, this, [this] { PrintThroughPreview(print_, 1, nullptr, 2, 3); });
    return page;
}

int Tfprintwiz::page() const { return pages->currentIndex(); }

// An index out of range is ignored, so callers can pass page() - 1 or page() + 1 unchecked: -1 on
// the first page or 5 after the last changes nothing. A real change reaches showPageButtons
// through currentChanged.
void Tfprintwiz::setPage(int index) {
    if (index >= 0 && index < pages->count()) pages->setCurrentIndex(index);
}

void Tfprintwiz::showPageButtons() {
    btnBack->setEnabled(page() > 0);
    btnNext->setEnabled(page() < pages->count() - 1);
}

// Gathers the input afresh from the controls each time, so layout_ matches what the form shows
// once it returns. Any new control that affects the arrangement has to call this, since Print uses
// layout_ without computing it again. The header's picture plays no part, only whether it is
// included, so a new picture needs no call.
void Tfprintwiz::Recompute() {
    SampleLayoutInput in;
    in.previewWidth = source_.width();
    in.previewHeight = source_.height();
    in.tileMm = edTile->Value();
    in.gapMm = edGap->Value();
    in.pageMm = SamplePageMm(rbRoll->isChecked(), source_.sheetWidthMm());
    in.header = cbInclude->isChecked();
    in.count = records_.size();
    layout_ = ComputeSampleLayout(in);
    lblArrangement->setText(QString::fromStdString(ArrangementText(layout_)));
    lblSize->setText(QStringLiteral("Total size: ") + QString::fromStdString(SheetSizeText(layout_)));
    drawLayoutPicture();
    platform::ui().beep();
}

// The arrangement in miniature: the page's width, the tiles in white on it.
void Tfprintwiz::drawLayoutPicture() {
    QImage picture(kLayoutPictureWidth, kLayoutPictureHeight, QImage::Format_RGB32);
    picture.fill(QColor(192, 192, 192));
    // A sheet wider than the page sets the scale instead, so that its tiles still fit in the
    // picture.
    const int pageWidth = std::max(layout_.page, layout_.sheetWidth);
    // At least 1, as the scale divides by it; an empty layout can have no height.
    const int pageHeight = std::max(layout_.sheetHeight, 1);
    if (pageWidth > 0) {
        // The smaller ratio makes both directions fit, with one pixel left free on each side. A
        // page of 1000 by 500 gives min(298/1000, 198/500) = 0.298 and is drawn 298 by 149.
        // Without a page width only the grey background is shown.
        const double scale =
            std::min(double(kLayoutPictureWidth - 2) / pageWidth, double(kLayoutPictureHeight - 2) / pageHeight);
        QPainter p(&picture);
        p.fillRect(QRectF(1, 1, pageWidth * scale, pageHeight * scale), QColor(128, 128, 255));
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        for (const SampleTile& t : layout_.tiles)
            p.drawRect(QRectF(1 + t.x * scale, 1 + t.y * scale, layout_.tileWidth * scale, layout_.tileHeight * scale));
    }
    imgLayout->setPixmap(QPixmap::fromImage(picture));
}

// Every new header passes through here, which keeps header_ at the fixed header size and in RGB32.
// The picture is stretched without regard to its proportions, so a square one comes out distorted.
void Tfprintwiz::setHeader(const QImage& picture) {
    header_ = picture.scaled(kSampleHeaderWidth, kSampleHeaderHeight).convertToFormat(QImage::Format_RGB32);
    imgHeader->setPixmap(QPixmap::fromImage(header_));
}

// A clipboard without a picture yields a null image; the message is shown and the current header
// stays.
void Tfprintwiz::PasteHeader() {
    const QImage pasted = QApplication::clipboard()->image();
    if (pasted.isNull()) {
        platform::ui().messageBox(MessageKind::Error, "Clipboard does not contain a valid graphic!", Button::Ok);
        return;
    }
    setHeader(pasted);
}

void Tfprintwiz::LoadHeader() {
    const auto file =
        platform::ui().fileDialog({"Select Header Bitmap (240 x 120 pixels)",
                                   "Pictures (*.png *.bmp *.jpg *.jpeg);;All files (*)", hostFolder_.string(), false});
    // Cancelling the dialog ends the command silently, while a file Qt can't decode gets a message
    // below. The header is unchanged in both cases.
    if (!file || file->empty()) return;
    const QImage loaded(QString::fromStdString(*file));
    if (loaded.isNull()) {
        platform::ui().messageBox(MessageKind::Error, "Unable to read the picture " + *file, Button::Ok);
        return;
    }
    setHeader(loaded);
}

void Tfprintwiz::CopyHeader() { QApplication::clipboard()->setImage(header_); }

void Tfprintwiz::EditHeader() {
    // The editor works on a copy, so anything but Accepted leaves header_ as it was. An accepted
    // picture goes through setHeader and is brought back to the header size if it was changed.
    QImage edited = header_;
    ui::Tfolepic editor(edited, {}, this);
    if (ui::RunModal(editor) == QDialog::Accepted) setHeader(edited);
}

void Tfprintwiz::ColorCharts() {
    // The lambda holds its own copy of the callback and needs nothing else from the wizard. Charts
    // take the same way to the printer as the sample sheet, through PrintLabImage.
    const PreviewPrintCallback print = print_;
    Tfcolchart charts(
        source_.core().colour, source_.core().gamut.printer, source_.profile(), hostFolder_,
        [print](const QImage& chart, int ppi) { PrintLabImage(print, chart, ppi); }, this);
    ui::RunModal(charts);
}

// Proofs every record, builds the sheet, prints it and closes the wizard. A sheet that can't be
// built or an exception from printing shows a message and returns with the wizard still open, so
// the user can change something and press Print again.
void Tfprintwiz::Print() {
    std::vector<SampleTileContent> tiles;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        lblProgress->setText(QStringLiteral("Generating: %1/%2").arg(i + 1).arg(records_.size()));
        // The loop keeps the window busy, so pending events get a turn here to let the progress
        // text, such as "Generating: 2/5", appear before the next proof is computed.
        platform::ui().processMessages();
        const auto lab = source_.labProof(records_[i]);
        // A record without a proof is left out and the rest go on, so there can be fewer tiles
        // than the record count layout_ was computed for.
        if (lab) tiles.push_back({LabImage(*lab), records_[i].description.str()});
    }
    // A null image stands for no header. The title takes `date` as it is at this moment, so a
    // value set after construction still counts. The result is kept in sheet_, where sheet() can
    // reach it after the dialog closes.
    sheet_ = BuildSampleSheet(layout_, tiles, cbInclude->isChecked() ? header_ : QImage(),
                              SheetTitle(sampleFile_.string(), date), source_);
    if (sheet_.isNull()) {
        platform::ui().messageBox(MessageKind::Error, "Unable to generate preview!", Button::Ok);
        return;
    }
    const int dpi = SampleResolution(layout_, edTile->Value());
    try {
        if (dpi > 0) PrintLabImage(print_, sheet_, dpi);
    } catch (const std::exception& e) {
        platform::ui().messageBox(MessageKind::Error, e.what(), Button::Ok);
        return;
    }
    // Reached only when printing threw nothing, so a failed print leaves the clipboard's contents
    // alone. What goes there is the sheet as built for the printer, in Lab bytes rather than
    // screen colours.
    QApplication::clipboard()->setImage(sheet_);
    platform::ui().messageBox(MessageKind::Information, kPrintedText, Button::Ok);
    // The wizard's own code accepts only here, so an Accepted result tells the caller that Print
    // ran to its end; Cancel rejects.
    accept();
}

}  // namespace nj4
