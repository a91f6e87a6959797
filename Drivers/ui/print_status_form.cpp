/*
 * Shows the progress of one print job in a fixed-width window: a header with progress and buttons,
 * and four pages that can be folded away. The constructor builds the widgets once, and the status
 * calls then fill them. Opening places the pictures, a refresh copies the model's texts, and
 * closing shows what is still pending before the window hides. Row and coverage calls just mark
 * pictures as due, which keeps painting out of the job's fast path. Clicks go to the model, and
 * the buttons are then set again from the model's state, so the model decides what is paused or
 * running.
 */
#include "Drivers/ui/print_status_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

#include "Drivers/status/queue_entry.h"
#include "novajet4/ink_sets.h"
#include "Drivers/status/status_model.h"
#include "Drivers/ui/host_window_lock.h"
#include "Drivers/ui/job_animation.h"
#include "Drivers/ui/job_gauges.h"
#include "Drivers/ui/rgb_image.h"
#include "Drivers/ui/window_host.h"
#include "platform/shell.h"
#include "platform/ui.h"

namespace nj4::ui {

namespace {

using status::StatusModel;

constexpr const char* kCaption = "Printer Status...";
constexpr const char* kErrorHint = "Crop area is larger than print meadia.";
constexpr int kShadowOffset = 3;
// A requested picture is taken at the first refresh half-way through.
constexpr int kPicturePercent = 50;
// The frame shapes the pictures are centred in (the preview is at most
// 210 x 200 pixels).
constexpr QRect kPreviewFrame{100, 10, 220, 210};
constexpr QRect kSeparationFrame{10, 10, 220, 210};

// One ink as the pages show it. The position in the table sets the place on screen, while channel
// is the index into the model's values and the form's widget vectors; the two need not agree, so
// never use one for the other.
struct InkControl {
    int channel;
    const char* name;
    QColor colour;
};
// The radio buttons and gauges in the window's order.
constexpr std::array<InkControl, kInkChannels> kInkControls{{
    {status::kInkCyan, "Cyan", QColor(0, 160, 230)},
    {status::kInkMagenta, "Magenta", QColor(230, 0, 140)},
    {status::kInkYellow, "Yellow", QColor(240, 210, 0)},
    {status::kInkBlack, "Black", QColor(20, 20, 20)},
    {status::kInkOrange, "Orange", QColor(255, 128, 0)},
    {status::kInkGreen, "Green", QColor(0, 170, 60)},
    {status::kInkRed, "Red", QColor(220, 0, 0)},
    {status::kInkBlue, "Blue", QColor(0, 0, 220)},
}};
// "Orange", "Green", "Red", "Blue", in the order of extraInkButtons().
constexpr std::array<int, 4> kExtraInks{status::kInkOrange, status::kInkGreen, status::kInkRed, status::kInkBlue};

// Makes a label whose text can be selected and copied with the mouse. A null name gives an empty
// object name, which the coverage page uses because it sets the name itself afterwards.
QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Makes a plain styled rectangle. An empty geometry is allowed for shadows and outlines, whose
// place is not known until statusOpened has the size of the preview.
QFrame* shape(QWidget* parent, const QRect& geometry, const QString& style) {
    auto* f = new QFrame(parent);
    f->setGeometry(geometry);
    f->setStyleSheet(style);
    return f;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The coverage graph's paint box: paints the graph picture.
class GraphBox : public QWidget {
public:
    // Keeps a reference and not a copy, so each paint shows the graph as it stands. Whoever draws
    // into the graph has to call update() on this box afterwards.
    GraphBox(const status::CoverageGraph& graph, QWidget* parent) : QWidget(parent), graph_(graph) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, toImage(graph_.picture()));
    }

private:
    const status::CoverageGraph& graph_;
};

}  // namespace

Tprintstatusform::Tprintstatusform(const StatusWindowContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      context_(context) {
    setObjectName(QStringLiteral("printstatusform"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedWidth(kWidth);
    queue_.openPage = platform::openDocument;
    // The model and the form's own graph picture get the same size, so the points the model
    // computes fit the picture they are drawn into.
    context_.model.setGraphSize(kGraphWidth, kGraphHeight);
    graph_.reset(kGraphWidth, kGraphHeight, toRgb(palette().color(QPalette::Button)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->addTab(makeJobPage(), QStringLiteral("Printjob Status"));
    pages_->addTab(makePreviewPage(), QStringLiteral("Print Preview"));
    pages_->addTab(makeSeparationPage(), QStringLiteral("View Separations"));
    pages_->addTab(makeCoveragePage(), QStringLiteral("Ink Coverage"));
    layout->addWidget(pages_, 1);
    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(statusBar_);
    statusPanel_->setObjectName(QStringLiteral("statusbar_panel"));
    statusBar_->addWidget(statusPanel_, 1);
    layout->addWidget(statusBar_);
}

Tprintstatusform::~Tprintstatusform() = default;

// Builds the part that stays visible when the details are folded away: animation, names, error
// sign, stage, buttons and progress bar.
QWidget* Tprintstatusform::makeHeader() {
    auto* header = new QWidget(this);
    auto* v = new QVBoxLayout(header);
    v->setContentsMargins(6, 4, 0, 2);
    v->setSpacing(3);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    gifani_ = new JobAnimation(header);
    gifani_->setObjectName(QStringLiteral("gifani"));
    top->addWidget(gifani_);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto* headerName = new QLabel(QString::fromLatin1(status::kPrinterName), header);
    headerName->setObjectName(QStringLiteral("header_printername"));
    QFont bold = headerName->font();
    bold.setBold(true);
    headerName->setFont(bold);
    auto* headerDesc = new QLabel(QString::fromLatin1(status::kPrinterMakerLine), header);
    headerDesc->setObjectName(QStringLiteral("header_printerdesc"));
    names->addWidget(headerName);
    names->addWidget(headerDesc);
    top->addLayout(names, 1);
    imageError_ = new QLabel(header);
    imageError_->setObjectName(QStringLiteral("imageError"));
    imageError_->setPixmap(errorPicture(24));
    imageError_->setToolTip(QString::fromLatin1(kErrorHint));
    imageError_->setFixedSize(26, 26);
    // The sign stays hidden until a refresh finds errorVisible() set in the model; a hidden widget
    // takes no room in the layout.
    imageError_->hide();
    top->addWidget(imageError_);
    flatButton_ = new QToolButton(header);
    flatButton_->setObjectName(QStringLiteral("flatbutton"));
    flatButton_->setAutoRaise(true);
    flatButton_->setFixedSize(12, 32);
    flatButton_->setFocusPolicy(Qt::NoFocus);
    connect(flatButton_, &QToolButton::clicked, this, [this] { flatButtonClick(); });
    top->addWidget(flatButton_);
    v->addLayout(top);

    labelStage_ = new QLabel(header);
    labelStage_->setObjectName(QStringLiteral("label_stage"));
    v->addWidget(labelStage_);

    auto* buttons = new QHBoxLayout;
    dabort_ = new QPushButton(QStringLiteral("Abort"), header);
    dabort_->setObjectName(QStringLiteral("dabort"));
    connect(dabort_, &QPushButton::clicked, this, [this] { dabortClick(); });
    dpause_ = new QPushButton(QStringLiteral("Pause"), header);
    dpause_->setObjectName(QStringLiteral("dpause"));
    dpause_->setCheckable(true);
    // Connected to clicked and not to toggled: clicked comes from the user, so syncButtons can
    // call setChecked without running this handler again.
    connect(dpause_, &QPushButton::clicked, this, [this](bool down) { dpauseClick(down); });
    ddetails_ = new QPushButton(QStringLiteral("Details.."), header);
    ddetails_->setObjectName(QStringLiteral("ddetails"));
    ddetails_->setCheckable(true);
    // Starts down, and statusOpened reads this state, so the window first opens with its pages
    // showing.
    ddetails_->setChecked(true);
    connect(ddetails_, &QPushButton::clicked, this, [this](bool down) { ddetailsClick(down); });
    for (QPushButton* b : {dabort_, dpause_, ddetails_}) {
        b->setFixedHeight(24);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    v->addLayout(buttons);

    progress_ = new QProgressBar(header);
    progress_->setObjectName(QStringLiteral("progressbar"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setFixedHeight(14);
    progress_->setTextVisible(false);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 6, 0);
    bar->addWidget(progress_);
    v->addLayout(bar);
    return header;
}

// Builds the first page from a table of captions. Each row holds the address of a label member, so
// the loop both creates the label and stores it where statusRefreshed or statusOpened will fill
// it.
QWidget* Tprintstatusform::makeJobPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    struct Row {
        const char* caption;
        QLabel** label;
        const char* name;
    };
    const Row rows[] = {
        {"Job Name:", &labelJobname_, "label_jobname"},
        {"Page:", &labelPageno_, "label_pageno"},
        {"Elapsed Time:", &labelElapsed_, "label_elapsed"},
        {"Remaining Time:", &labelRemaining_, "label_remaining"},
        {"Total Time:", &labelTotaltime_, "label_totaltime"},
        {"Data Sent:", &labelSent_, "label_sent"},
        {"File Size:", &labelTotalsize_, "label_totalsize"},
        {"Resolution:", &labelRes_, "label_res"},
        {"Job Size:", &labelJobsize_, "label_jobsize"},
        {"Scan Line:", &labelScanline_, "label_scanline"},
        {"Throughput:", &labelThroughput_, "label_throughput"},
        {"Speed:", &labelSpeed_, "label_speed"},
    };
    // Counts grid rows across the whole page. The twelve table rows take 0 to 11, so the line
    // lands in row 12, the printer name in 13 and its description in 14.
    int r = 0;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(row.caption), page), r, 0, Qt::AlignRight);
        *row.label = valueLabel(row.name, page);
        grid->addWidget(*row.label, r, 1);
        ++r;
    }
    needle_ = new NeedleGauge(page);
    needle_->setObjectName(QStringLiteral("needlegauge"));
    // Column 2 belongs to the gauge in rows 0 to 3 and the Queue button in rows 4 and 5, beside
    // the values; a taller gauge therefore stretches the first four text rows.
    grid->addWidget(needle_, 0, 2, 4, 1, Qt::AlignTop | Qt::AlignHCenter);
    auto* queue = new QPushButton(QStringLiteral("Queue"), page);
    queue->setObjectName(QStringLiteral("dqueue"));
    connect(queue, &QPushButton::clicked, this, [this] { dqueueClick(); });
    grid->addWidget(queue, 4, 2, 2, 1, Qt::AlignTop | Qt::AlignHCenter);
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, r++, 0, 1, 3);
    labelPrintername_ = valueLabel("label_printername", page);
    QFont bold = labelPrintername_->font();
    bold.setBold(true);
    labelPrintername_->setFont(bold);
    grid->addWidget(labelPrintername_, r++, 0, 1, 3);
    labelPrinterdesc_ = valueLabel("label_printerdesc", page);
    grid->addWidget(labelPrinterdesc_, r++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // Row 15 is empty and takes all spare height, which keeps the text rows together at the top.
    grid->setRowStretch(r, 1);
    return page;
}

QWidget* Tprintstatusform::makePreviewPage() {
    auto* page = new QWidget(this);
    previewFrame_ = shape(page, kPreviewFrame, QStringLiteral("border: 1px solid #808080; background: #ffffff;"));
    // Created before the picture so that it lies beneath it. It has no place yet; statusOpened
    // gives it one.
    previewShadow_ = shape(page, {}, QStringLiteral("background: #707070;"));
    imagePreview_ = new QLabel(page);
    imagePreview_->setObjectName(QStringLiteral("imagePreview"));
    previewGauge_ = new BarGauge(QColor(0, 90, 200), Qt::Horizontal, page);
    previewGauge_->setObjectName(QStringLiteral("previewgauge"));
    // QRect::bottom() is the last row inside the rectangle, here 10 + 210 - 1 = 219, so the gauge
    // starts at y = 231.
    previewGauge_->setGeometry(kPreviewFrame.left(), kPreviewFrame.bottom() + 12, kPreviewFrame.width(), 18);
    return page;
}

QWidget* Tprintstatusform::makeSeparationPage() {
    auto* page = new QWidget(this);
    sepFrame_ = shape(page, kSeparationFrame, QStringLiteral("border: 1px solid #808080; background: #ffffff;"));
    sepShadow_ = shape(page, {}, QStringLiteral("background: #707070;"));
    imagesep_ = new QLabel(page);
    imagesep_->setObjectName(QStringLiteral("imagesep"));
    sepOutline_ = shape(page, {}, QStringLiteral("border: 1px solid #404040; background: transparent;"));
    // The outline lies on top of the picture, so mouse events are let through to the widgets
    // below.
    sepOutline_->setAttribute(Qt::WA_TransparentForMouseEvents);

    inks_ = new QButtonGroup(page);
    // Indexed by ink channel and not by position on the page. The table must name each channel
    // once, or an entry stays null and statusOpened would fail on it.
    inkRadios_.assign(kInkChannels, nullptr);
    // The column starts at x = 10 + 220 - 1 + 24 = 253. Eight buttons in steps of 22 pixels run
    // from y = 10 to 164 and leave y at 186, so the Grayscale box below sits at 194.
    const int x = kSeparationFrame.right() + 24;
    int y = kSeparationFrame.top();
    for (const InkControl& ink : kInkControls) {
        auto* radio = new QRadioButton(QString::fromLatin1(ink.name), page);
        radio->setObjectName(QStringLiteral("rb") + QString::fromLatin1(ink.name).toLower());
        radio->setGeometry(x, y, 120, 20);
        // The channel serves as the button's id, so idClicked delivers a number that inkRadioClick
        // can pass to the model unchanged.
        inks_->addButton(radio, ink.channel);
        inkRadios_[ink.channel] = radio;
        y += 22;
    }
    // Checking a button from code does not raise idClicked, so the model is not called while the
    // window is still being built.
    inkRadios_[status::kInkBlack]->setChecked(true);
    connect(inks_, &QButtonGroup::idClicked, this, [this](int ink) { inkRadioClick(ink); });
    cbgrayscale_ = new QCheckBox(QStringLiteral("Grayscale"), page);
    cbgrayscale_->setObjectName(QStringLiteral("cbgrayscale"));
    cbgrayscale_->setGeometry(x, y + 8, 120, 20);
    connect(cbgrayscale_, &QCheckBox::clicked, this, [this](bool on) { cbgrayscaleClick(on); });
    auto* caption = new QLabel(QStringLiteral("Coverage:"), page);
    caption->setGeometry(kSeparationFrame.left(), kSeparationFrame.bottom() + 12, 70, 20);
    labelCoverage_ = valueLabel("label_coverage", page);
    labelCoverage_->setText(QStringLiteral("0 %"));
    labelCoverage_->setGeometry(kSeparationFrame.left() + 72, kSeparationFrame.bottom() + 12, 100, 20);
    return page;
}

QWidget* Tprintstatusform::makeCoveragePage() {
    auto* page = new QWidget(this);
    inkGauges_.assign(kInkChannels, nullptr);
    inkPercents_.assign(kInkChannels, nullptr);
    // Each ink gets a column 50 pixels wide, from x = 18 for the first to 18 + 7 * 50 = 368 for
    // the eighth. A new ink in the table widens the row by one column.
    constexpr int kColumn = 50, kLeft = 18, kTop = 8, kGaugeHeight = 110;
    int i = 0;
    for (const InkControl& ink : kInkControls) {
        const int x = kLeft + i * kColumn;
        auto* name = new QLabel(QString::fromLatin1(ink.name), page);
        name->setGeometry(x - 6, kTop, kColumn, 16);
        name->setAlignment(Qt::AlignHCenter);
        auto* gauge = new BarGauge(ink.colour, Qt::Vertical, page);
        gauge->setObjectName(QStringLiteral("gauge") + QString::fromLatin1(ink.name).toLower());
        gauge->setGeometry(x + 6, kTop + 18, 26, kGaugeHeight);
        auto* percent = valueLabel(nullptr, page);
        percent->setObjectName(QStringLiteral("label_") + QString::fromLatin1(ink.name).toLower());
        percent->setText(QStringLiteral("0 %"));
        percent->setGeometry(x - 6, kTop + 20 + kGaugeHeight, kColumn, 16);
        percent->setAlignment(Qt::AlignHCenter);
        // The extra inks' gauges and labels are disabled in the form.
        const bool extra = i >= 4;
        // The test goes by position in kInkControls: the first four entries are cyan, magenta,
        // yellow and black. Reordering the table would disable the wrong columns.
        for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(gauge), static_cast<QWidget*>(percent)})
            w->setEnabled(!extra);
        // Stored by channel, because showCoverage walks the model's values in channel order.
        inkGauges_[ink.channel] = gauge;
        inkPercents_[ink.channel] = percent;
        ++i;
    }
    // With the values above this is 8 + 40 + 110 = 158, just below the percent labels, which end
    // at 154; the graph follows at 182.
    const int below = kTop + 40 + kGaugeHeight;
    cbincludepaper_ = new QCheckBox(QStringLiteral("Include Paper"), page);
    cbincludepaper_->setObjectName(QStringLiteral("cbincludepaper"));
    cbincludepaper_->setGeometry(kLeft, below, 150, 20);
    connect(cbincludepaper_, &QCheckBox::clicked, this, [this](bool on) { cbincludepaperClick(on); });
    paintGraph_ = new GraphBox(graph_, page);
    paintGraph_->setObjectName(QStringLiteral("paintgraph"));
    paintGraph_->setGeometry(kLeft - 6, below + 24, kGraphWidth, kGraphHeight);
    return page;
}

// --- StatusView ------------------------------------------------------------

void Tprintstatusform::statusOpened(const StatusModel& model) {
    // Held from here until statusClosed resets it, so the lock spans the time the window is open.
    lock_ = std::make_unique<HostWindowLock>(this);
    const std::array<bool, 4>& extra = model.extraInkButtons();
    // extra[i] belongs to the i-th entry of kExtraInks, which turns the position into a channel.
    // For example, extra[2] switches the Red button.
    for (std::size_t i = 0; i < kExtraInks.size(); ++i) inkRadios_[kExtraInks[i]]->setEnabled(extra[i]);

    // The pictures, centred in their frames, the shadows 3 pixels right and down.
    const QImage preview = toImage(model.compositePicture());
    // Both pictures are placed with the size of the composite. A null picture gives an invalid
    // size, and the shadows and the outline are then hidden.
    const QSize size = preview.isNull() ? QSize() : preview.size();
    // Centres a picture in its frame. A 200 x 150 picture in the preview frame lands at x = 100 +
    // (220 - 200) / 2 = 110 and y = 10 + (210 - 150) / 2 = 40, its shadow at 113, 43. The picture
    // is raised last so that it covers the shadow.
    auto place = [&size](QWidget* picture, QWidget* shadow, const QRect& frame) {
        const QPoint at(frame.left() + (frame.width() - size.width()) / 2,
                        frame.top() + (frame.height() - size.height()) / 2);
        picture->setGeometry(QRect(at, size));
        shadow->setGeometry(QRect(at + QPoint(kShadowOffset, kShadowOffset), size));
        shadow->setVisible(!size.isEmpty());
        picture->raise();
    };
    place(imagePreview_, previewShadow_, kPreviewFrame);
    place(imagesep_, sepShadow_, kSeparationFrame);
    // One pixel larger on each side, so the border surrounds the picture instead of covering its
    // edge. It is raised after the picture, which place() has just brought to the top.
    sepOutline_->setGeometry(imagesep_->geometry().adjusted(-1, -1, 1, 1));
    sepOutline_->setVisible(!size.isEmpty());
    sepOutline_->raise();
    imagePreview_->setPixmap(QPixmap::fromImage(preview));
    imagesep_->setPixmap(QPixmap::fromImage(toImage(model.coverage().picture())));
    // Starts the job with an empty graph, in the button colour of the palette now in force.
    graph_.reset(kGraphWidth, kGraphHeight, toRgb(palette().color(QPalette::Button)));

    labelPrintername_->setText(QString::fromLatin1(status::kPrinterName));
    labelPrinterdesc_->setText(QString::fromLatin1(status::kPrinterMakerLine));
    labelJobsize_->setText(qs(model.jobSizeText()));
    labelRes_->setText(qs(model.resolutionText()));
    // Size and position are set before show(), so the window does not appear in one place and then
    // jump.
    placeWindow(ddetails_->isChecked());
    show();
    raiseWindow(this);
}

void Tprintstatusform::statusRefreshed(const StatusModel& model) {
    const status::StatusTexts& t = model.texts();
    labelStage_->setText(qs(t.stage));
    labelJobname_->setText(qs(t.jobName));
    labelPageno_->setText(qs(t.pageNo));
    labelElapsed_->setText(qs(t.elapsed));
    labelRemaining_->setText(qs(t.remaining));
    labelTotaltime_->setText(qs(t.totalTime));
    labelSent_->setText(qs(t.sent));
    labelTotalsize_->setText(qs(t.totalSize));
    labelScanline_->setText(qs(t.scanLine));
    labelThroughput_->setText(qs(t.throughput));
    labelSpeed_->setText(qs(t.speed));
    statusPanel_->setText(qs(t.statusBar));
    // Clamped while still 64 bits wide, so a value too large for int cannot wrap in the
    // conversion: 130 becomes 100 and -5 becomes 0. The progress bar and both gauges share the
    // result.
    const int percent = int(std::clamp<std::int64_t>(t.percent, 0, 100));
    progress_->setValue(percent);
    previewGauge_->setValue(percent);
    needle_->setValue(percent);
    gifani_->setRunning(model.animationRunning());
    imageError_->setVisible(model.errorVisible());
    // Must come before the picture is taken below, or a requested screenshot would miss the rows
    // drawn since the last refresh.
    showPendingPictures(model);
    update();
    if (percent >= kPicturePercent) takeRequestedPicture();
}

// Takes the requested screenshot at most once for this window. Without a request nothing happens
// and the flag stays clear.
void Tprintstatusform::takeRequestedPicture() {
    if (pictureTaken_ || CurrentGuiRequest().screenshot.empty()) return;
    // Set before the call, so a refresh that runs while the picture is being taken cannot start a
    // second one.
    pictureTaken_ = true;
    TakeRequestedScreenshot(*this);
}

// Rows come far more often than a person can see them: the pictures, gauges
// and graph take the new rows at the next refresh (at most every 250 ms), so
// the window repaints once per refresh and not once per preview row.
void Tprintstatusform::previewRowDrawn(const StatusModel&, int) { previewDue_ = true; }

// Unlike a drawn row, a cleared preview is shown at once, along with any coverage change still
// waiting.
void Tprintstatusform::previewCleared(const StatusModel& model) {
    previewDue_ = true;
    showPendingPictures(model);
}

void Tprintstatusform::coverageUpdated(const StatusModel&) { coverageDue_ = true; }

// Brings the widgets up to date with what the row and coverage calls have marked, then clears both
// marks. With nothing marked it costs almost nothing, so it can be called freely.
void Tprintstatusform::showPendingPictures(const StatusModel& model) {
    if (previewDue_) imagePreview_->setPixmap(QPixmap::fromImage(toImage(model.compositePicture())));
    if (coverageDue_) showCoverage(model);
    previewDue_ = coverageDue_ = false;
}

// Copies the model's coverage into the widgets. Gauges are limited to 0 to 100, while the labels
// carry the model's own text and are not limited here.
void Tprintstatusform::showCoverage(const StatusModel& model) {
    const status::CoverageView& c = model.coverage();
    for (int ink = 0; ink < kInkChannels; ++ink) {
        inkGauges_[ink]->setValue(int(std::clamp<std::int64_t>(c.gauges()[ink], 0, 100)));
        inkPercents_[ink]->setText(qs(c.percentLabels()[ink]));
    }
    // Draws into the form's graph picture; the update() that follows makes the GraphBox copy it to
    // the screen.
    graph_.draw(c.graph());
    paintGraph_->update();
    imagesep_->setPixmap(QPixmap::fromImage(toImage(c.picture())));
    labelCoverage_->setText(qs(c.coverageLabel()));
}

// The order matters: the last rows are painted first, then an outstanding screenshot is taken
// while the window is still visible, and only then is the lock released and the window hidden.
void Tprintstatusform::statusClosed(const StatusModel& model) {
    showPendingPictures(model);
    takeRequestedPicture();  // a job too short to be pictured half-way
    gifani_->setRunning(false);
    lock_.reset();
    // From now on closeEvent accepts a close instead of treating it as a wish to abort.
    closing_ = true;
    hide();
}

// Button clicks are dispatched from inside this call, so the model's state may have changed when
// it returns. A paused call returns after handling events even if the pause still holds, so the
// caller has to check and call again.
void Tprintstatusform::processMessages(StatusModel& model) {
    // While paused the job waits here for the user, without spinning.
    QCoreApplication::processEvents(model.paused() ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

// --- Handlers --------------------------------------------------------------

void Tprintstatusform::dabortClick() {
    // Stopped before the model deals with the abort. If the job goes on after all, syncButtons
    // starts the animation again from the model's state.
    gifani_->setRunning(false);
    context_.model.abortClicked(*context_.ui);
    syncButtons();
}

void Tprintstatusform::dpauseClick(bool down) {
    context_.model.setPaused(down);
    syncButtons();
}

void Tprintstatusform::ddetailsClick(bool down) {
    // Keeps the button in step when this is called from code and not by a click; setChecked does
    // not raise clicked, so there is no loop.
    ddetails_->setChecked(down);
    placeWindow(down);
}

// Opens the web page of the job's printer queue, or tells the user that the queue is not
// available. The printer list is read afresh on each click.
void Tprintstatusform::dqueueClick() {
    const std::vector<platform::PrinterEntry> printers = queue_.listPrinters();
    // A printerIndex of -1 stands for the default printer; any other value is used as a position
    // in the list just read.
    const int index = context_.printerIndex == -1 ? platform::defaultPrinterIndex(printers) : context_.printerIndex;
    const bool listed = index >= 0 && index < int(printers.size());
    // An index outside the list is shown as its number: index 7 with three printers gives the name
    // "7", and the message below appears without trying a page.
    const std::string name =
        listed ? status::queueNameFromEntry(printers[std::size_t(index)].display()) : std::to_string(index);
    // An unset openPage or one that returns false falls through to the message, so a click is
    // always answered.
    if (listed && queue_.openPage && queue_.openPage(platform::queueWebPage(name))) return;
    context_.ui->messageBox(platform::MessageKind::Information, status::queueNotAvailableText(name),
                            platform::Button::Ok);
}

void Tprintstatusform::flatButtonClick() {
    if (context_.clearOutHeight) context_.clearOutHeight();
}

// The user's choices show at once.
void Tprintstatusform::inkRadioClick(int ink) {
    // What the model's callbacks have marked by the time this returns is painted now instead of at
    // the next refresh. The preview is fetched at each click, so the current one is used.
    context_.model.selectInk(ink, context_.preview());
    showPendingPictures(context_.model);
}

void Tprintstatusform::cbgrayscaleClick(bool on) {
    context_.model.setGrayscale(on, context_.preview());
    showPendingPictures(context_.model);
}

void Tprintstatusform::cbincludepaperClick(bool on) { context_.model.setIncludePaper(on); }

void Tprintstatusform::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // The window stays while the job runs; closing it asks to abort.
    event->ignore();
    // The pause is lifted first, so processMessages no longer blocks waiting for events. The first
    // syncButtons lets the Pause button come up before the model handles the request, and the
    // second shows its outcome.
    context_.model.setPaused(false);
    syncButtons();
    context_.model.closeRequested(*context_.ui);
    syncButtons();
}

// Sets the Pause button and the animation from the model, whatever the click asked for. Call it
// after each handler that may change the pause or the running state.
void Tprintstatusform::syncButtons() {
    dpause_->setChecked(context_.model.paused());
    gifani_->setRunning(context_.model.animationRunning());
}

// "Details.." down: 530 pixels high, up: 131; at the right edge of the
// screen and 8 pixels above the bottom of the work area.
void Tprintstatusform::placeWindow(bool detailsDown) {
    pages_->setVisible(detailsDown);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // If no screen is known, an area of 1024 x 768 at the origin stands in, so the placement still
    // gets usable numbers.
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect whole = screen ? screen->geometry() : work;
    const status::WindowPlacement place =
        status::statusWindowPlacement(detailsDown, width(), whole.width(), work.y() + work.height());
    setFixedHeight(place.height);
    // The left value was computed from a width alone, so the screen's own x is added: left 1500 on
    // a screen starting at 1920 becomes 3420. The top already counts from the desktop's origin.
    move(whole.x() + place.left, place.top);
}

// --- For tests and screenshots ---------------------------------------------

QImage Tprintstatusform::previewImage() const { return imagePreview_->pixmap().toImage(); }
QImage Tprintstatusform::separationImage() const { return imagesep_->pixmap().toImage(); }
QImage Tprintstatusform::graphImage() const { return toImage(graph_.picture()); }

// Selects a page by its tab title, ignoring case, so "ink coverage" finds "Ink Coverage". An
// unknown title returns false and leaves the current page as it is.
bool Tprintstatusform::showPage(const QString& title) {
    for (int i = 0; i < pages_->count(); ++i) {
        if (pages_->tabText(i).compare(title, Qt::CaseInsensitive) == 0) {
            pages_->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// Lists the titles in tab order, in the form showPage accepts.
QStringList Tprintstatusform::pageTitles() const {
    QStringList titles;
    for (int i = 0; i < pages_->count(); ++i) titles << pages_->tabText(i);
    return titles;
}

}  // namespace nj4::ui
