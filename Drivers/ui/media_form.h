// Tfcustomform: the "Page Size" and "Properties" pages, which the settings
// dialog takes into its own tab control. The form itself is never shown.
// ShowMedia / ApplyMedia move the media and printer fields between the
// record and the controls; the page handlers call back into the settings
// dialog (its ApplySettings and ShowSettings) where they must.
#pragma once

#include <QWidget>

#include <functional>

#include "Drivers/plugin/driver.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace nj4 {

class TmmNumEdit;

class Tfcustomform : public QWidget {
    Q_OBJECT
public:
    struct Owner {
        std::function<void()> ApplySettings;
        std::function<void()> ShowSettings;
    };
    Tfcustomform(Driver& d, bool& updatingControls, Owner owner, QWidget* parent = nullptr);

    // The two pages, in order ("Page Size", "Properties"); they keep their
    // tab captions in tabs->tabText.
    QTabWidget* tabs = nullptr;

    void ShowMedia();
    void ApplyMedia();

    // Page Size
    QListWidget* lstRollWidth = nullptr;
    QRadioButton* rbRoll = nullptr;
    QRadioButton* rbSheet = nullptr;
    TmmNumEdit* edWidth = nullptr;
    TmmNumEdit* edLength = nullptr;
    QToolButton* btnUnitMM = nullptr;
    QToolButton* btnUnitInch = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QListWidget* lstStandard = nullptr;
    // Properties
    QListWidget* lstInkSet = nullptr;
    QSpinBox* spInkSetNumber = nullptr;
    QLabel* imgInkSet = nullptr;
    QComboBox* cbDotStyle = nullptr;
    QSpinBox* spPasses = nullptr;
    QSpinBox* spXDpi = nullptr;
    QSpinBox* spYDpi = nullptr;
    QCheckBox* cbUnidirectional = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnDraft = nullptr;
    QPushButton* btnNormal = nullptr;
    QPushButton* btnHiRes = nullptr;

    void lstRollWidthClick();
    void rbRollSheetClick();
    void OrientationChange();
    void UnitClick(bool inches);
    void lstStandardClick(int row);
    void btnUpdateClick();
    void lstInkSetClick(int row);
    void PresetClick(const char* mode);
    void SpinChange();
    void InkSetNumberChange();

private:
    QWidget* MakePageSize();
    QWidget* MakeProperties();

    Driver& d_;
    bool& updating_;
    Owner owner_;
};

// The 105 x 21 picture of an ink set's inks; empty beyond the known sets.
QImage InkSetPicture(std::int32_t inkSet);

}  // namespace nj4
