// Tfprofilewiz: the "Profile Maker Wizard". Page by page the user enters the
// customer, printer, ink and media details that travel with a profile sheet
// into a ProfileRequest. The pick lists with the user's additions and the
// customer details are remembered in "profilewiz.ini" (profile_wizard.h).
#pragma once

#include <QDialog>

#include <array>

#include "Drivers/calibration/profile_request.h"
#include "Drivers/ui/profile_wizard.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace nj4 {

class Tfprofilewiz : public QDialog {
    Q_OBJECT
public:
    Tfprofilewiz(const ui::WizardMemory& memory, const calibration::ProfileRequest& request, QWidget* parent = nullptr);

    const calibration::ProfileRequest& Request() const { return work_; }
    // The lists and details as they are now, for the wizard memory.
    ui::WizardMemory Memory() const;

    void btnNextClick();
    void btnBackClick();
    void PageChanged();
    void BuildSummary();

    QTabWidget* pages = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnOK = nullptr;
    std::array<QLineEdit*, ui::kWizardDetails> edDetails{};
    QComboBox* cbPrinterModel = nullptr;
    QLabel* lblPrinterType = nullptr;
    QLabel* lblResolution = nullptr;
    QRadioButton* rbDraft = nullptr;
    QRadioButton* rbNormal = nullptr;
    QRadioButton* rbHiRes = nullptr;
    QComboBox* cbInkMaker = nullptr;
    QLineEdit* edInkBrand = nullptr;
    QLineEdit* edInkCode = nullptr;
    QComboBox* cbInkType = nullptr;
    QLineEdit* edInkSet = nullptr;
    QComboBox* cbMediaMaker = nullptr;
    QComboBox* cbMediaDesc = nullptr;
    QLineEdit* edMediaBrand = nullptr;
    QLineEdit* edMediaCode = nullptr;
    QComboBox* cbMediaType = nullptr;
    QPlainTextEdit* memoSummary = nullptr;

private:
    QWidget* MakeInformation();
    QWidget* MakeDetails();
    QWidget* MakePrinter();
    QWidget* MakeInk();
    QWidget* MakeMedia();
    QWidget* MakeSubmit();
    void Fill(const ui::WizardMemory& memory);
    std::array<QComboBox*, ui::kWizardLists> Lists() const;

    calibration::ProfileRequest work_;
};

// Opens the wizard modally with the request copied in; on OK the memory is
// written and the request takes the entered values (true). Without windows,
// or on Cancel, the request stays as it was (false).
bool ShowProfileWizard(calibration::ProfileRequest& request, std::int64_t hostWindow = 0);

}  // namespace nj4
