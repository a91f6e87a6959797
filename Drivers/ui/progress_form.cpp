/*
 * Shows the progress of a running build by drawing blocks into a picture held in memory, which a
 * small child widget paints. begin() resets picture and bar and shows the window, step() and
 * position() advance them, and end() hides it. The caller's work keeps the event loop from
 * running, so pending events are processed in between to let the window repaint.
 */
#include "Drivers/ui/progress_form.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "Drivers/status/progress_cube.h"
#include "Drivers/ui/job_animation.h"
#include "Drivers/ui/rgb_image.h"
#include "Drivers/ui/window_host.h"

namespace nj4::ui {

namespace {

constexpr const char* kCaption = "Progress";
// `novajet4 gui progress --screenshot` pictures the cube at this step.
constexpr int kPictureStep = 40;

// Refers to the owner's picture instead of copying it, so new blocks appear at the next repaint;
// the picture must outlive all painting.
class CubeBox : public QWidget {
public:
    CubeBox(const status::RgbPicture& cube, QWidget* parent) : QWidget(parent), cube_(cube) {
        setFixedSize(status::kProgressPictureWidth, status::kProgressPictureHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, toImage(cube_));
    }

private:
    const status::RgbPicture& cube_;
};

}  // namespace

Tfprogress::Tfprogress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("fprogress"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 10, 12, 10);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("labelcaption"));
    caption_->setAlignment(Qt::AlignHCenter);
    v->addWidget(caption_);
    // Gives the picture its size and background before the box exists, which is why clearCube
    // tests paintBox_.
    clearCube();
    paintBox_ = new CubeBox(cube_, this);
    paintBox_->setObjectName(QStringLiteral("paintbox"));
    v->addWidget(paintBox_, 0, Qt::AlignHCenter);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progressbar"));
    progress_->setRange(0, 100);
    progress_->setFixedWidth(240);
    v->addWidget(progress_, 0, Qt::AlignHCenter);
    setFixedSize(sizeHint());
}

Tfprogress::~Tfprogress() = default;

void Tfprogress::clearCube() {
    cube_.reset(status::kProgressPictureWidth, status::kProgressPictureHeight,
                toRgb(palette().color(QPalette::Window)));
    if (paintBox_) paintBox_->update();
}

void Tfprogress::ShowProgressStep(int a) {
    status::drawProgressBlock(cube_, status::progressBlock(a));
    // Only schedules a repaint; step() processes the events that carry it out.
    paintBox_->update();
}

int Tfprogress::progressValue() const { return progress_->value(); }

void Tfprogress::begin(const std::string& caption) {
    caption_->setText(QString::fromStdString(caption));
    clearCube();
    progress_->setValue(0);
    centre();
    show();
    raiseWindow(this);
    QCoreApplication::processEvents();
}

// QProgressBar ignores values outside its range, so 130 is clamped to 100 instead of leaving the
// bar where it was.
void Tfprogress::position(int percent) { progress_->setValue(std::clamp(percent, 0, 100)); }

void Tfprogress::step(int s) {
    ShowProgressStep(s);
    QCoreApplication::processEvents();
    // Comes after the events are processed, so that this step's block is already painted.
    if (s == kPictureStep) TakeRequestedScreenshot(*this);
}

void Tfprogress::idle() { QCoreApplication::processEvents(); }

void Tfprogress::end() {
    hide();
    QCoreApplication::processEvents();
}

// Adds the screen's origin, which need not be 0: a 300 pixel wide window on a 1920 pixel screen at
// x = 0 goes to 810. Without a screen the position stays.
void Tfprogress::centre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

}  // namespace nj4::ui
