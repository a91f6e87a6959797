// TFGMAWINDOW: one GMA window of the window list, a borderless thumbnail of
// the soft proof under its own copy of a GmaSettings record, with its
// description as title, the "Small/Big Preview" toggle and "Edit". Dragging
// its panel moves it inside the list's panel with the edge snap of
// gma_window_layout.h. The window of the unadjusted picture (method -1)
// cannot be edited.
#pragma once

#include <QFrame>
#include <QImage>
#include <functional>

#include "Drivers/Gamut/gma_settings.h"
#include "Drivers/Gamut/tools/soft_proof_source.h"

class QLabel;
class QToolButton;
class QPushButton;

namespace nj4 {

class TFGMAWINDOW : public QFrame {
    Q_OBJECT
public:
    // `proof` is the soft proof in display colours; the window starts small.
    TFGMAWINDOW(const GmaSettings& record, const QImage& proof, QWidget* panel);

    const GmaSettings& record() const { return record_; }
    QString title() const;
    bool isOriginal() const { return record_.method == kOriginalMethod; }
    bool isSmall() const;
    void setSmall(bool small);
    const QImage& proof() const { return proof_; }

    // The image or "Edit" was clicked (the window is already in front);
    // `editScreen` is true for "Edit", which also brings the preview forward.
    std::function<void(TFGMAWINDOW&, bool editScreen)> onActivate;

    QLabel* lblTitle;
    QLabel* imgProof;
    QToolButton* btnSize;  // "Small/Big Preview", down: small
    QPushButton* btnEdit;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showProof();
    void activate(bool editScreen);

    GmaSettings record_;
    QImage proof_;
    bool dragging_ = false;
    QPoint grab_;  // the pointer's place inside the window when the drag began
};

}  // namespace nj4
