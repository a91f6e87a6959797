// "Black Generation Options": preset combo, four curve spins and the ink
// coverage spin, the live graph with its grey strip and a status bar that
// reads the graph under the mouse; Reset, Accept, Cancel.
#pragma once

#include <QDialog>

#include "Drivers/Gamut/tools/black_gen_edit.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace nj4 {

class Tfblackgen : public QDialog {
    Q_OBJECT
public:
    Tfblackgen(UcrSettings& working, const ProfileCurves& curves, QWidget* parent = nullptr);

    BlackGenEdit& Edit() { return edit_; }

    QComboBox* comboPreset = nullptr;
    QDoubleSpinBox* spinX1 = nullptr;
    QDoubleSpinBox* spinY1 = nullptr;
    QDoubleSpinBox* spinX2 = nullptr;
    QDoubleSpinBox* spinY2 = nullptr;
    QSpinBox* spinMaxInk = nullptr;
    QLabel* graph = nullptr;
    QLabel* strip = nullptr;
    QStatusBar* statusBar = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnAccept = nullptr;
    QPushButton* btnCancel = nullptr;

    void comboPresetChange(int item);
    void SpinChange();
    void btnResetClick();
    void graphMouseMove(int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadControls();
    void Repaint();

    BlackGenEdit edit_;
    const ProfileCurves& curves_;
    bool loading_ = false;
};

}  // namespace nj4
