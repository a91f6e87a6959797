/*
 * Holds a length in millimetres and treats the visible text as a draft of it. Typing, cutting and
 * pasting change only the draft; AcceptText then parses it and either commits it through SetValue,
 * switches the unit, or restores the text from the value. SetValue and SetNumberFormat both end in
 * ShowValue, so text and value agree again after each of them.
 */
#include "Drivers/ui/mm_num_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace nj4 {
namespace {

constexpr int kInitialWidth = 100;
constexpr double kValidEntryStep = 0.1;

}  // namespace

TmmNumEdit::TmmNumEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight);
    resize(kInitialWidth, height());
    setMinimumWidth(kInitialWidth);
    SetValue(0);
}

void TmmNumEdit::ShowValue() {
    const QString shown = QString::fromStdString(FormatLength(value_, unit_));
    // setText moves the cursor, drops the selection and clears the undo history even for equal
    // text, so an unchanged text is left alone.
    if (text() != shown) setText(shown);
}

void TmmNumEdit::SetValue(double mm) {
    value_ = mm;
    setToolTip(QString::fromStdString(LengthHint(mm)).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    ShowValue();
}

void TmmNumEdit::SetNumberFormat(TNumberFormat unit) {
    unit_ = unit;
    ShowValue();
}

void TmmNumEdit::SetMaxValue(double v) {
    // The order of the two setters matters when a range is moved. From the initial 0..0 a minimum
    // of 10 is refused because it exceeds the maximum, so a positive range needs its maximum set
    // first.
    if (v != max_ && v >= min_) max_ = v;
}

void TmmNumEdit::SetMinValue(double v) {
    if (v != min_ && v <= max_) min_ = v;
}

void TmmNumEdit::SetDecimals(int d) {
    d = d < 0 ? -1 : std::min(d, 14);
    // 32767 is QLineEdit's default maximum length, so this cap applies only once a shorter one is
    // set: a length of 8 allows at most 6 decimals.
    if (maxLength() > 0 && maxLength() < 32767) d = std::min(d, maxLength() - 2);
    decimals_ = d;
}

void TmmNumEdit::AcceptText() {
    const LengthEntry e = ParseLengthEntry(text().toStdString(), unit_);
    switch (e.kind) {
    case LengthEntry::Empty:
    case LengthEntry::Invalid: ShowValue(); return;
    // A unit word alone changes how the value is shown, not the value.
    case LengthEntry::Unit: SetNumberFormat(e.unit); return;
    case LengthEntry::Length: break;
    }
    const double length = e.mm;
    // Both limits at 0, as they start out, mean that there is no range.
    const bool noRange = min_ == 0 && max_ == 0;
    if (noRange || (min_ <= length && length <= max_)) {
        const double old = value_;
        SetValue(length);
        // The value is stored even when the move is too small to report: 100 to 100.05 is kept
        // silently. This also keeps a mere loss of focus from raising the event.
        if (std::fabs(old - length) >= kValidEntryStep && OnValidEntry) OnValidEntry(this);
        return;
    }
    // A handler takes over the whole reaction and finds the old value already back in the text.
    // Without one, the stored value, not the typed one, is brought into the range, and the focus
    // is pulled back for another try.
    if (OnInvalidEntry) {
        ShowValue();
        OnInvalidEntry(this);
        return;
    }
    SetValue(std::clamp(value_, min_, max_));
    QApplication::beep();
    setFocus();
}

void TmmNumEdit::CopyNumbers() {
    QApplication::clipboard()->setText(QString::fromStdString(LengthClipboardText(selectedText().toStdString())));
}

void TmmNumEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        AcceptText();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        ShowValue();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        CopyNumbers();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        CopyNumbers();
        RemoveSelection();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteText(QApplication::clipboard()->text());
        return;
    }
    // With a selection, Backspace goes on to QLineEdit, which deletes the selected text itself.
    if (event->key() == Qt::Key_Backspace && !hasSelectedText()) {
        const EditedText e = NumericBackspace(text().toStdString(), cursorPosition(), decimals_);
        setText(QString::fromStdString(e.text));
        setCursorPosition(e.caret);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// The whole text selected: the formatted 0, selected so that what is typed
// next replaces it (the value changes only when the text is taken). Otherwise the caret goes to the end of the selection and
// the numeric backspace runs once per selected character that is not a
// thousands separator, a blank or an "m", once less when the selection
// holds the decimal separator.
void TmmNumEdit::RemoveSelection() {
    if (!hasSelectedText()) return;
    if (selectedText() == text()) {
        setText(QString::fromStdString(FormatLength(0, unit_)));
        selectAll();
        return;
    }
    const QString selected = selectedText();
    // Selecting ",234.5" in "1,234.5" counts 2, 3, 4, the point and 5, then takes one off for the
    // point: four backspaces for four digits.
    int count = 0;
    for (QChar c : selected)
        if (c != QLatin1Char(',') && c != QLatin1Char(' ') && c != QLatin1Char('m')) ++count;
    if (selected.contains(QLatin1Char('.'))) --count;
    const int end = selectionStart() + int(selected.size());
    std::string t = text().toStdString();
    int caret = end;
    for (int i = 0; i < count; ++i) {
        const EditedText e = NumericBackspace(t, caret, decimals_);
        t = e.text;
        caret = e.caret;
    }
    setText(QString::fromStdString(t));
    setCursorPosition(caret);
}

void TmmNumEdit::PasteText(const QString& pasted) {
    RemoveSelection();
    // insert replaces any selection. After a cut of the whole text the formatted zero is still
    // selected, so the first pasted character takes its place.
    for (QChar c : pasted) insert(QString(c));
}

void TmmNumEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!AutoSelect) return;
    enteredByClick_ = event->reason() == Qt::MouseFocusReason;
    // Selecting is put off to the next turn of the event loop, because the mouse press that
    // brought the focus still has to place the cursor and would undo it.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void TmmNumEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // Only the click that entered the edit selects everything again on release; later clicks can
    // place the cursor or drag a selection as usual.
    if (AutoSelect && enteredByClick_ && event->button() == Qt::LeftButton) selectAll();
    enteredByClick_ = false;
}

void TmmNumEdit::focusOutEvent(QFocusEvent* event) {
    // Taken before the base class runs, since that may emit editingFinished and its listeners
    // should find the new value.
    AcceptText();
    QLineEdit::focusOutEvent(event);
}

}  // namespace nj4
