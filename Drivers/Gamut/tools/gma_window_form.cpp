/*
 * Builds the thumbnail window and handles its clicks, size changes and dragging. The record and
 * proof are the window's own copies, and showProof derives the picture, the title and the window
 * size from them and from the state of btnSize. A click on the picture or on the edit button goes
 * through activate to the onActivate callback. A drag runs from press to release through dragging_
 * and grab_, with SnapWindowPlace choosing the final position.
 */
#include "Drivers/Gamut/tools/gma_window_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Drivers/Gamut/tools/gma_window_layout.h"

namespace nj4 {

namespace {

constexpr int kFrameWidth = 2;
constexpr int kMinimumTitleWidth = 100;

}  // namespace

TFGMAWINDOW::TFGMAWINDOW(const GmaSettings& record, const QImage& proof, QWidget* panel)
    : QFrame(panel), record_(record), proof_(proof) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(kFrameWidth);
    setAutoFillBackground(true);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(3, 3, 3, 3);
    box->setSpacing(2);
    lblTitle = new QLabel(QString::fromStdString(record_.description.str()), this);
    // The tooltip holds the full title, because showProof may shorten the label's own text;
    // title() therefore reads the tooltip.
    lblTitle->setToolTip(lblTitle->text());
    box->addWidget(lblTitle);
    imgProof = new QLabel(this);
    imgProof->setAlignment(Qt::AlignCenter);
    imgProof->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so eventFilter watches its mouse events.
    imgProof->installEventFilter(this);
    box->addWidget(imgProof, 0, Qt::AlignHCenter);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    btnSize = new QToolButton(this);
    btnSize->setObjectName("btnSize");
    btnSize->setText(QStringLiteral("\u00BD"));
    btnSize->setToolTip(QStringLiteral("Small/Big Preview"));
    btnSize->setCheckable(true);
    // Set before the toggled signal is connected, so showProof does not run on a half-built
    // window; the constructor calls it once at the end.
    btnSize->setChecked(true);
    btnEdit = new QPushButton(QStringLiteral("Edit"), this);
    btnEdit->setToolTip(QStringLiteral("Activate Edit Screen"));
    btnEdit->setEnabled(!isOriginal());
    bar->addWidget(btnSize);
    bar->addWidget(btnEdit, 1);
    box->addLayout(bar);
    connect(btnSize, &QToolButton::toggled, this, [this] { showProof(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { activate(true); });
    showProof();
}

QString TFGMAWINDOW::title() const { return lblTitle->toolTip(); }

bool TFGMAWINDOW::isSmall() const { return btnSize->isChecked(); }

void TFGMAWINDOW::setSmall(bool small) {
    btnSize->setChecked(small);
    // setChecked signals only when the state changes, so this call lays the window out even when
    // it already had the wanted size.
    showProof();
}

void TFGMAWINDOW::showProof() {
    const QSize full = proof_.size();
    const QSize shown = isSmall() ? full / 2 : full;
    imgProof->setFixedSize(shown);
    // Scaled from the full proof each time, so switching to small and back loses no detail.
    imgProof->setPixmap(QPixmap::fromImage(proof_.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    // The title is cut to the picture's width rather than widening the window.
    const int titleWidth = std::max(shown.width(), kMinimumTitleWidth);
    lblTitle->setFixedWidth(titleWidth);
    lblTitle->setText(lblTitle->fontMetrics().elidedText(lblTitle->toolTip(), Qt::ElideRight, titleWidth));
    // The layout has to take in the new fixed sizes first, or sizeHint could still give the old
    // window size.
    layout()->activate();
    resize(sizeHint());
}

void TFGMAWINDOW::activate(bool editScreen) {
    raise();
    // The callback may be unset; the window then only comes to the front.
    if (onActivate) onActivate(*this, editScreen);
}

bool TFGMAWINDOW::eventFilter(QObject* watched, QEvent* e) {
    if (watched == imgProof && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        activate(false);
        return true;
    }
    return QFrame::eventFilter(watched, e);
}

void TFGMAWINDOW::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QFrame::mousePressEvent(e);
    dragging_ = true;
    // Stored in the window's own coordinates, so that the same point stays under the pointer
    // during the drag.
    grab_ = e->position().toPoint();
    raise();
}

void TFGMAWINDOW::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_ || !parentWidget()) return QFrame::mouseMoveEvent(e);
    // The pointer's place in the panel minus the grab point is the wanted top left corner: grabbed
    // at (10, 5) with the pointer at (110, 65), it is (100, 60).
    const QPoint wanted = mapToParent(e->position().toPoint()) - grab_;
    std::vector<WindowBox> others;
    // Only visible sibling windows are offered for snapping; the window itself is left out, since
    // it would otherwise snap to its own old place.
    for (auto* sibling : parentWidget()->findChildren<TFGMAWINDOW*>(Qt::FindDirectChildrenOnly))
        if (sibling != this && sibling->isVisible())
            others.push_back({sibling->x(), sibling->y(), sibling->width(), sibling->height()});
    const WindowPlace landed = SnapWindowPlace({wanted.x(), wanted.y(), width(), height()}, others);
    move(landed.x, landed.y);
}

void TFGMAWINDOW::mouseReleaseEvent(QMouseEvent* e) {
    dragging_ = false;
    QFrame::mouseReleaseEvent(e);
}

}  // namespace nj4
