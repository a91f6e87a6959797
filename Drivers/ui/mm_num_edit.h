// TmmNumEdit: a length edit that holds its value in millimetres, shows it in
// a chosen unit and reads typed values with unit words and suffixes
// (length_entry.h); its hint shows the value in four units. Typed text is
// taken when Enter is pressed (the key is swallowed) and when the edit loses
// the focus; Escape puts the shown value back.
#pragma once

#include <QLineEdit>

#include <functional>

#include "Drivers/ui/length_entry.h"

namespace nj4 {

class TmmNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TmmNumEdit(QWidget* parent = nullptr);

    double Value() const { return value_; }
    // From code: no range check; hint rebuilt; text reformatted when it differs.
    void SetValue(double mm);
    TNumberFormat NumberFormat() const { return unit_; }
    void SetNumberFormat(TNumberFormat unit);
    double MinValue() const { return min_; }
    double MaxValue() const { return max_; }
    // Takes effect only when it differs and keeps MinValue <= MaxValue.
    void SetMaxValue(double v);
    void SetMinValue(double v);
    int Decimals() const { return decimals_; }
    void SetDecimals(int d);  // -1 for any negative, at most 14 (and MaxLength - 2)
    static const char* Version() { return "2.50.00.00"; }

    // A typed value was taken and moved the value by 0.1 mm or more.
    std::function<void(TmmNumEdit*)> OnValidEntry;
    // A typed value lay outside the range.
    std::function<void(TmmNumEdit*)> OnInvalidEntry;

    // Takes the typed text as Enter does.
    void AcceptText();
    // Selects the whole text when the edit is entered (default on).
    bool AutoSelect = true;
    // Removes the selection as Cut and Paste do (see RemoveSelection in the source).
    void RemoveSelection();
    // Pastes `text` as if each character were typed.
    void PasteText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowValue();
    void CopyNumbers();

    double value_ = 0;
    TNumberFormat unit_ = TNumberFormat::umm;
    double min_ = 0, max_ = 0;
    int decimals_ = -1;
    bool enteredByClick_ = false;
};

}  // namespace nj4
