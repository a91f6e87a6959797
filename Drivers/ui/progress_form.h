// Tfprogress, "Progress": the window of a separation table build. On top
// and centred on the screen, with the caption the build sets, the colour
// cube stacked block by block in the paint box, and the progress bar. It is
// shown from the build's begin() to its end(), so a table read from the
// cache shows nothing.
#pragma once

#include <QWidget>

#include "Drivers/separation/table_progress.h"
#include "Drivers/status/rgb_picture.h"

class QLabel;
class QProgressBar;

namespace nj4::ui {

class Tfprogress : public QWidget, public TableBuildProgress {
public:
    explicit Tfprogress(QWidget* parent = nullptr);
    ~Tfprogress() override;

    // TableBuildProgress
    void begin(const std::string& caption) override;
    void position(int percent) override;
    void step(int step) override;
    void idle() override;
    void end() override;

    // Draws progress step `a` (clamped to 0..63) of the cube into the paint box.
    void ShowProgressStep(int a);
    // Back to an empty paint box.
    void clearCube();
    const status::RgbPicture& cube() const { return cube_; }
    int progressValue() const;

private:
    void centre();

    QLabel* caption_ = nullptr;
    QWidget* paintBox_ = nullptr;
    QProgressBar* progress_ = nullptr;
    status::RgbPicture cube_;
};

}  // namespace nj4::ui
