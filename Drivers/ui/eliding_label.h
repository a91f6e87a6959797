// A label that, when it is given less room than its text needs, shows the
// text cut on the right with "…" (the whole text in its tooltip) instead of
// clipping it. text() stays the whole text.
//
// A text made of fields (values separated by `separator`) is cut between
// fields, so that no value is shown in part, and the label asks for room
// for its first `wholeFields` fields.
#pragma once

#include <QLabel>

namespace nj4::ui {

class ElidingLabel : public QLabel {
public:
    explicit ElidingLabel(QWidget* parent, QString separator = {}, int wholeFields = 0)
        : QLabel(parent), separator_(std::move(separator)), wholeFields_(wholeFields) {}
    QSize minimumSizeHint() const override;
    // What the label shows at its present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRoom() const;
    QString elided(int room) const;

    QString separator_;
    int wholeFields_;
};

}  // namespace nj4::ui
