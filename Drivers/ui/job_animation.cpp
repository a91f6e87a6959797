/*
 * Draws a small looping animation from one frame counter, and supplies the error picture and a
 * raise helper. The timer advances the counter and asks for a repaint, and paintEvent derives the
 * printed lines and the head position from it. Stopping keeps the frame, so a later start carries
 * on from there.
 */
#include "Drivers/ui/job_animation.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>

namespace nj4::ui {

JobAnimation::JobAnimation(QWidget* parent) : QWidget(parent) {
    setFixedSize(32, 32);
    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % kFrames;
        update();
    });
}

void JobAnimation::setRunning(bool running) {
    // Starting an active timer would begin its interval again and hold back the next frame.
    if (running == timer_.isActive()) return;
    if (running)
        timer_.start();
    else
        timer_.stop();
}

void JobAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The sheet, printed up to the head's row, and the head going to and fro.
    const QRect sheet(6, 2, 20, 27);
    p.fillRect(sheet, Qt::white);
    p.setPen(QColor(96, 96, 96));
    p.drawRect(sheet);
    // The row runs from 4 at frame 0 to 25 at frame 11 (4 + 11 * 23 / 12).
    const int row = sheet.top() + 2 + frame_ * (sheet.height() - 4) / kFrames;
    const QColor inks[] = {QColor(0, 160, 230), QColor(230, 0, 140), QColor(250, 220, 0), QColor(30, 30, 30)};
    for (int y = sheet.top() + 2, i = 0; y < row; y += 2, ++i)
        p.fillRect(sheet.left() + 2, y, sheet.width() - 3, 1, inks[i % 4]);
    const int half = kFrames / 2;
    const int step = frame_ % half;
    // Frames 0 to 5 take x from 0 to 5 and frames 6 to 11 take it back to 0, which moves headX
    // between 2 and 20.
    const int x = (frame_ / half) % 2 == 0 ? step : half - 1 - step;
    const int headX = 2 + x * (width() - 14) / (half - 1);
    p.fillRect(headX, row - 2, 10, 5, QColor(60, 60, 60));
    p.fillRect(0, row, width(), 1, QColor(120, 120, 120));
}

QPixmap errorPicture(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF sign({QPointF(size / 2.0, 1), QPointF(size - 1.0, size - 1.0), QPointF(1, size - 1.0)});
    p.setBrush(QColor(220, 30, 30));
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.drawPolygon(sign);
    // The stroke is an eighth of the size but at least 2 pixels, so size 32 gives 4.
    p.setPen(QPen(Qt::white, std::max(2, size / 8)));
    p.drawLine(QPointF(size / 2.0, size * 0.35), QPointF(size / 2.0, size * 0.68));
    p.drawPoint(QPointF(size / 2.0, size * 0.82));
    return pm;
}

void raiseWindow(QWidget* window) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
}

}  // namespace nj4::ui
