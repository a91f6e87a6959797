// The small animation of the job windows (a print head passing over a sheet
// while the job runs, frames drawn on a timer) and the error picture shown
// when writing to the printer failed.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace nj4::ui {

class JobAnimation : public QWidget {
public:
    static constexpr int kFrames = 12;
    static constexpr int kFrameMs = 100;

    explicit JobAnimation(QWidget* parent = nullptr);
    void setRunning(bool running);
    bool running() const { return timer_.isActive(); }
    int frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer timer_;
    int frame_ = 0;
};

// A red warning sign of `size` pixels.
QPixmap errorPicture(int size);

// Brings a job window to the front (where the platform can raise windows).
void raiseWindow(QWidget* window);

}  // namespace nj4::ui
