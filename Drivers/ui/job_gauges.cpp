/*
 * Draws two percentage gauges, a filled bar and a half-circle dial with a needle. Both setters
 * clamp their input to 0..100 and ask for a repaint when the stored value changes, so the paint
 * code can scale by it without range checks. The geometry is worked out from the widget's current
 * size at each paint.
 */
#include "Drivers/ui/job_gauges.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace nj4::ui {

namespace {
constexpr int kPercent = 100;
}

BarGauge::BarGauge(QColor colour, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), colour_(colour), orientation_(orientation) {
    setMinimumSize(orientation == Qt::Vertical ? QSize(18, 60) : QSize(60, 14));
}

void BarGauge::setValue(int percent) {
    percent = std::clamp(percent, 0, kPercent);
    if (percent == value_) return;
    value_ = percent;
    update();
}

void BarGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // drawRect's one pixel outline reaches a pixel beyond the rectangle's width and height, so the
    // frame is made one smaller to keep its right and bottom edges inside the widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.fillRect(frame, palette().base());
    const QColor fill = isEnabled() ? colour_ : palette().color(QPalette::Disabled, QPalette::Mid);
    QRect bar = frame.adjusted(1, 1, 0, 0);
    if (orientation_ == Qt::Vertical) {
        const int h = bar.height() * value_ / kPercent;
        // QRect's bottom is its last row, hence the + 1: a bar on rows 1 to 58 at 50 % gets h = 29
        // and rows 30 to 58.
        bar.setTop(bar.bottom() - h + 1);
    } else {
        bar.setWidth(bar.width() * value_ / kPercent);
    }
    if (value_ > 0) p.fillRect(bar, fill);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(frame);
    if (orientation_ == Qt::Horizontal) {
        // Above 50 % the fill lies under the centre of the text, which then turns white.
        p.setPen(value_ > 50 ? Qt::white : palette().color(QPalette::Text));
        p.drawText(frame, Qt::AlignCenter, QStringLiteral("%1%").arg(value_));
    }
}

NeedleGauge::NeedleGauge(QWidget* parent) : QWidget(parent) { setMinimumSize(120, 72); }

void NeedleGauge::setValue(int percent) {
    percent = std::clamp(percent, 0, kPercent);
    if (percent == value_) return;
    value_ = percent;
    update();
}

void NeedleGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The smaller limit wins; at the minimum size of 120 x 72 both give 56.
    const int radius = std::min(width() / 2 - 4, height() - 16);
    const QPointF centre(width() / 2.0, height() - 10.0);
    const QRectF dial(centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius);
    QPainterPath face;
    face.moveTo(centre);
    face.arcTo(dial, 0, 180);
    face.closeSubpath();
    p.fillPath(face, palette().base());
    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    p.drawPath(face);
    // Ticks every 10 %, longer every 50 %.
    for (int t = 0; t <= kPercent; t += 10) {
        // 0 % points left (pi), 50 % up and 100 % right (0); the sine is subtracted because y
        // grows downwards.
        const double a = M_PI * (1.0 - t / double(kPercent));
        const double inner = radius - (t % 50 == 0 ? 10 : 5);
        p.drawLine(QPointF(centre.x() + inner * std::cos(a), centre.y() - inner * std::sin(a)),
                   QPointF(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)));
    }
    const double a = M_PI * (1.0 - value_ / double(kPercent));
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(centre, QPointF(centre.x() + (radius - 4) * std::cos(a), centre.y() - (radius - 4) * std::sin(a)));
    p.setBrush(palette().color(QPalette::Dark));
    p.drawEllipse(centre, 3, 3);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRectF(0, centre.y() - radius / 2.0, width(), 16), Qt::AlignCenter, QStringLiteral("%1 %").arg(value_));
}

}  // namespace nj4::ui
