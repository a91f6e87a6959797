/*
 * Picks what to draw from the room inside the frame and margins each time it is needed. Painting
 * and shownText() both go through elided(), so the same width gives the same string, and nothing
 * is cached.
 */
#include "Drivers/ui/eliding_label.h"

#include <QPainter>

namespace nj4::ui {
namespace {

const QString kEllipsis = QStringLiteral("…");

}  // namespace

QSize ElidingLabel::minimumSizeHint() const {
    QString least = kEllipsis;
    if (!separator_.isEmpty() && wholeFields_ > 0) {
        const QStringList fields = text().split(separator_);
        if (fields.size() > wholeFields_) least = fields.mid(0, wholeFields_).join(separator_) + separator_ + kEllipsis;
    }
    const int frame = 2 * frameWidth() + 2 * margin();
    return {fontMetrics().horizontalAdvance(least) + frame, QLabel::minimumSizeHint().height()};
}

QString ElidingLabel::shownText() const { return elided(textRoom().width()); }

QRect ElidingLabel::textRoom() const { return contentsRect().adjusted(margin(), margin(), -margin(), -margin()); }

QString ElidingLabel::elided(int room) const {
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(text()) <= room) return text();
    if (!separator_.isEmpty()) {
        QStringList fields = text().split(separator_);
        // Drops one field at a time from the right: with separator ", " the text "10, 20, 30" is
        // tried as "10, 20, …", then "10, …". When even that is too wide, the cut falls between
        // characters.
        while (fields.size() > 1) {
            fields.removeLast();
            const QString shown = fields.join(separator_) + separator_ + kEllipsis;
            if (metrics.horizontalAdvance(shown) <= room) return shown;
        }
    }
    return metrics.elidedText(text(), Qt::ElideRight, room);
}

void ElidingLabel::paintEvent(QPaintEvent* event) {
    const QRect room = textRoom();
    const QString shown = elided(room.width());
    const QString tip = shown == text() ? QString() : text();
    if (toolTip() != tip) setToolTip(tip);
    if (tip.isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    // QLabel's own painting would draw the whole text, so just the frame is painted here and the
    // cut text is drawn over it.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawText(room, int(alignment()), shown);
}

}  // namespace nj4::ui
