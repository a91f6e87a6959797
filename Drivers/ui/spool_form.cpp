/*
 * Shows a print file being sent and lets the user pause or abort it. The transfer runs inside
 * run(), on the thread of the window, and the window stays alive because the sender keeps calling
 * processMessages. Progress comes in through spoolChanged and spoolFinished, which copy it into
 * the widgets. Clicks go the other way through controls_, a borrowed pointer that is set by
 * processMessages and cleared when the transfer returns, so the handlers check it before use.
 */
#include "Drivers/ui/spool_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Drivers/ui/job_animation.h"
#include "Drivers/ui/window_host.h"
#include "platform/ui.h"

namespace nj4::ui {

namespace {
constexpr const char* kCaption = "Spooling Print File";
constexpr const char* kErrorHint = "Crop area is larger than print meadia.";
// The queue line before a queue is known (the device named the Linux way).
constexpr const char* kQueueDesignText = "Generic / Textonly on the printer's device URI";

QString qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Builds the widgets only; nothing is sent until run(). The widgets are children of the dialog,
// which deletes them, so the members are plain pointers. ui is kept as a reference and must
// outlive the window.
Tfspoolfile::Tfspoolfile(std::string fileName, int queueIndex, platform::UserInteraction& ui, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      fileName_(std::move(fileName)), queueIndex_(queueIndex), ui_(ui) {
    setObjectName(QStringLiteral("fspoolfile"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(10, 8, 10, 8);

    auto* top = new QHBoxLayout;
    animation_ = new JobAnimation(this);
    animation_->setObjectName(QStringLiteral("gifani"));
    top->addWidget(animation_);
    labelQueue_ = new QLabel(QString::fromLatin1(kQueueDesignText), this);
    labelQueue_->setObjectName(QStringLiteral("label_queue"));
    QFont bold = labelQueue_->font();
    bold.setBold(true);
    labelQueue_->setFont(bold);
    top->addWidget(labelQueue_, 1);
    imageError_ = new QLabel(this);
    imageError_->setObjectName(QStringLiteral("imageError"));
    imageError_->setPixmap(errorPicture(24));
    imageError_->setToolTip(QString::fromLatin1(kErrorHint));
    imageError_->hide();
    top->addWidget(imageError_);
    v->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    // Makes an empty value label; spoolChanged fills in the text.
    auto value = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    labelFilename_ = value("label_filename");
    labelFilesize_ = value("label_filesize");
    labelDatasent_ = value("label_datasent");
    grid->addWidget(new QLabel(QStringLiteral("Filename"), this), 0, 0);
    grid->addWidget(labelFilename_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("File size"), this), 1, 0);
    grid->addWidget(labelFilesize_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data sent"), this), 2, 0);
    grid->addWidget(labelDatasent_, 2, 1);
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progressbar"));
    // The same 0 to 100 range that spoolChanged clamps to.
    progress_->setRange(0, 100);
    progress_->setValue(0);
    v->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    dabort_ = new QPushButton(QStringLiteral("Abort"), this);
    dabort_->setObjectName(QStringLiteral("dabort"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // Abort or Pause by accident.
    dabort_->setAutoDefault(false);
    dabort_->hide();
    connect(dabort_, &QPushButton::clicked, this, [this] { dabortClick(); });
    dpause_ = new QPushButton(QStringLiteral("Pause"), this);
    dpause_->setObjectName(QStringLiteral("dpause"));
    dpause_->setCheckable(true);
    dpause_->setAutoDefault(false);
    // Uses clicked and not toggled: setChecked does not emit clicked, so processMessages can bring
    // the button in line with the sender without calling dpauseClick again.
    connect(dpause_, &QPushButton::clicked, this, [this](bool down) { dpauseClick(down); });
    buttons->addWidget(dabort_);
    buttons->addWidget(dpause_);
    v->addLayout(buttons);
    setFixedWidth(380);
}

Tfspoolfile::~Tfspoolfile() = default;

// Blocks until the sender returns. The window registers itself as the view first, so that progress
// reaches it from the first block, and removes itself afterwards, so that services keeps no
// pointer to a window that may be gone.
std::uint8_t Tfspoolfile::run(spool::SpoolServices& services) {
    services.view = this;
    centre();
    show();
    raiseWindow(this);
    // The transfer starts once the window is on the screen.
    QCoreApplication::processEvents();
    // Lets dpauseClick start the animation again only while there is a transfer to animate.
    transferRunning_ = true;
    result_ = std::uint8_t(spool::SpoolPrintJob(fileName_, queueIndex_, services));
    transferRunning_ = false;
    // The controls belong to the transfer that has just ended; a later click must not reach them.
    controls_ = nullptr;
    dabort_->hide();
    services.view = nullptr;
    hide();
    // Lets the window system act on the hide before control goes back to the caller, which may not
    // run an event loop.
    QCoreApplication::processEvents();
    return result_;
}

// Copies one progress report into the widgets. An empty queue entry leaves the label as it is, so
// the placeholder from the constructor stays until a queue is known.
void Tfspoolfile::spoolChanged(const spool::SpoolProgress& p) {
    if (!p.queueEntry.empty()) labelQueue_->setText(qs(p.queueEntry));
    labelFilename_->setText(qs(p.fileName));
    labelFilesize_->setText(qs(p.fileSizeText));
    labelDatasent_->setText(qs(p.dataSentText));
    // QProgressBar ignores a value outside its range, so an unclamped 120 would leave the bar at
    // its old position; clamped, it shows 100.
    progress_->setValue(std::clamp(p.percent, 0, 100));
    abortShown_ = p.abortVisible;
    dabort_->setVisible(p.abortVisible);
    // A pressed Pause button keeps the picture still even when the report says the animation runs.
    animation_->setRunning(p.animationRunning && !dpause_->isChecked());
    imageError_->setVisible(p.errorVisible);
    if (p.abortVisible && p.percent >= 50) takeRequestedPicture();
}

// `novajet4 gui spool --screenshot`: half-way through the data, or at the
// end when the transfer never got that far.
void Tfspoolfile::takeRequestedPicture() {
    if (pictureTaken_ || CurrentGuiRequest().screenshot.empty()) return;
    // Set before the call, because taking the picture processes events and hides the window; later
    // reports then find the flag and leave it alone.
    pictureTaken_ = true;
    TakeRequestedScreenshot(*this);
}

// The last report is applied first, so that a picture taken here shows the final values. Abort is
// hidden after that, since spoolChanged may have just shown it.
void Tfspoolfile::spoolFinished(const spool::SpoolProgress& p) {
    spoolChanged(p);
    takeRequestedPicture();
    abortShown_ = false;
    dabort_->hide();
    animation_->setRunning(false);
}

// Called by the sender to let the window react. When paused, it sleeps until an event arrives,
// which keeps a waiting sender from using the processor; otherwise it handles what is pending and
// returns at once.
void Tfspoolfile::processMessages(spool::SpoolControls& controls) {
    controls_ = &controls;
    dpause_->setChecked(controls.paused());
    QCoreApplication::processEvents(controls.paused() ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

// Stops the animation and leaves the decision to the sender, which gets ui_ for its dialogue with
// the user. The outcome may change the pause state, so the button is read back from the controls.
void Tfspoolfile::dabortClick() {
    if (!controls_) return;
    animation_->setRunning(false);
    controls_->abortClicked(ui_);
    dpause_->setChecked(controls_->paused());
}

void Tfspoolfile::dpauseClick(bool down) {
    if (controls_) controls_->setPaused(down);
    animation_->setRunning(!down && transferRunning_);
}

int Tfspoolfile::progressValue() const { return progress_->value(); }

void Tfspoolfile::closeEvent(QCloseEvent* event) {
    const bool running = abortShown_ && controls_;
    if (!running) {
        if (controls_) controls_->setPaused(false);
        dpause_->setChecked(false);
        QDialog::closeEvent(event);
        return;
    }
    // The window stays open while data is being sent; the request goes to the sender, and run()
    // hides the window when the transfer returns.
    event->ignore();
    controls_->closeRequested(ui_, true);
    dpause_->setChecked(controls_->paused());
}

void Tfspoolfile::reject() {
    if (transferRunning_) {
        QCloseEvent e;
        closeEvent(&e);
        return;
    }
    QDialog::reject();
}

// The size has to be settled before the position is worked out. On a screen 1920 wide starting at
// 0, the 380 wide window gets x = (1920 - 380) / 2 = 770. Without a screen it stays where it is.
void Tfspoolfile::centre() {
    adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

}  // namespace nj4::ui
