/*
 * Checks the wizard that gathers a profile request, from its stored lists to the finished dialog.
 * The first tests cover the pick lists and details kept in an ini file in the user folder, and the
 * summary text that also tells whether a request is complete. The form tests then fill a
 * Tfprofilewiz from a request and a memory and walk its pages, the last of which shows the summary
 * and decides whether OK is enabled. The final test runs the modal dialog and follows the typed
 * values into the request, the ini file and a second form.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "Drivers/ui/profile_wizard.h"
#include "Drivers/ui/profilewiz_form.h"
#include "platform/system.h"
#include "qt_window_test.h"

namespace nj4::test {
namespace {

using calibration::ProfileRequest;
using calibration::RequestField;

TEST(ProfileWizard, StartingListsAndTheirMemory) {
    EXPECT_EQ(ui::WizardPrinterModels().size(), 96u);
    EXPECT_EQ(ui::WizardPrinterModels().front(), "ACCUPLOT 3800");
    EXPECT_EQ(ui::WizardPrinterModels().back(), "ZBE CHROMIRA");
    EXPECT_EQ(ui::WizardMediaDescriptions().size(), 17u);

    WindowTest w;
    const auto folder = platform::userFolder();
    // Read before anything has been written by this test: the printer list falls back to the
    // built-in models, while the ink makers have no built-in entries and start empty.
    const ui::WizardMemory fresh = ui::ReadWizardMemory(folder);
    EXPECT_EQ(fresh.lists[ui::ListPrinterModel], ui::WizardPrinterModels());
    EXPECT_TRUE(fresh.lists[ui::ListInkMaker].empty());

    ui::WizardMemory m = fresh;
    // The four calls cover the rules of a pick list: entries are kept sorted, a repeated one is
    // added once, and an empty one is dropped.
    ui::AddToPickList(m.lists[ui::ListInkMaker], "Zeta Inks");
    ui::AddToPickList(m.lists[ui::ListInkMaker], "Alpha Inks");
    ui::AddToPickList(m.lists[ui::ListInkMaker], "Alpha Inks");
    ui::AddToPickList(m.lists[ui::ListInkMaker], "");
    EXPECT_EQ(m.lists[ui::ListInkMaker], (std::vector<std::string>{"Alpha Inks", "Zeta Inks"}));
    // Details go by position, with the business name at 0 and the e-mail at 7, the same places
    // they have in the summary lines and in edDetails.
    m.details[0] = "Sign Shop";
    m.details[7] = "shop@example.org";
    ui::WriteWizardMemory(folder, m);
    EXPECT_TRUE(std::filesystem::exists(folder / "profilewiz.ini"));
    const ui::WizardMemory back = ui::ReadWizardMemory(folder);
    EXPECT_EQ(back.lists, m.lists);
    EXPECT_EQ(back.details, m.details);
}

TEST(ProfileWizard, SummaryNeedsBusinessNameAndEmail) {
    ProfileRequest r;
    r.set(RequestField::BusinessName, "Sign Shop");
    // An incomplete request gives the notice as its single line instead of a partly filled list.
    EXPECT_EQ(ui::SummariseRequest(r).lines, std::vector<std::string>{ui::kNotAllFieldsText});
    EXPECT_FALSE(ui::SummariseRequest(r).complete);
    r.set(RequestField::Email, "shop@example.org");
    // The label column is 14 characters and a tab, so 15 + 40 gives the line of 55 expected below.
    r.set(RequestField::PrinterModel, std::string(40, 'P'));
    const auto s = ui::SummariseRequest(r);
    ASSERT_TRUE(s.complete);
    ASSERT_EQ(s.lines.size(), 20u) << "every field but the ink set";
    EXPECT_EQ(s.lines[0], "Name          \tSign Shop");
    EXPECT_EQ(s.lines[7], "Email         \tshop@example.org");
    EXPECT_EQ(s.lines[8].size(), 55u) << "label and value cut to 55 characters";
    EXPECT_EQ(s.lines[19].substr(0, 15), "MediaCode     \t");
}

// Starts from the CMYK preset, which supplies the ink set, printer type and resolution that the
// form is expected to show.
class WizardForm : public ::testing::Test {
protected:
    WindowTest w;
    ProfileRequest request = ProfileRequest::preset("CMYK");
};

TEST_F(WizardForm, FillsFromTheRequestAndMovesPageByPage) {
    request.set(RequestField::InkType, "Dye");
    request.set(RequestField::MediaType, "NONE");
    Tfprofilewiz f(ui::DefaultWizardMemory(), request);
    EXPECT_EQ(f.cbInkType->currentText(), "Dye");
    EXPECT_EQ(f.cbMediaType->currentText(), "GLOSS") << "no equal entry: the first";
    EXPECT_EQ(f.edInkSet->text(), "CMYK");
    EXPECT_EQ(f.lblPrinterType->text(), "Novajet_4");
    EXPECT_EQ(f.lblResolution->text(), "CUSTOM");
    EXPECT_TRUE(f.rbNormal->isChecked()) << "a resolution other than the three keeps Normal";
    EXPECT_FALSE(f.btnBack->isEnabled());
    f.btnNext->click();
    EXPECT_EQ(f.pages->currentIndex(), 1);
    EXPECT_TRUE(f.btnBack->isEnabled());
    f.rbHiRes->click();
    EXPECT_EQ(f.lblResolution->text(), "HIRES");
    // Page 5 is the last one, so there is no Next. The summary is shown on this page.
    f.pages->setCurrentIndex(5);
    EXPECT_FALSE(f.btnNext->isEnabled());
    EXPECT_FALSE(f.btnOK->isEnabled()) << "no business name, no e-mail";
    EXPECT_EQ(f.memoSummary->toPlainText().toStdString(), ui::kNotAllFieldsText);
}

TEST_F(WizardForm, AnEmptyEmailNeverEnablesOkUntilItIsFilledIn) {
    Tfprofilewiz f(ui::DefaultWizardMemory(), request);
    f.edDetails[0]->setText("Sign Shop");
    // Leaves the last page and enters it again, twice over, so that an OK state wrongly carried
    // over from an earlier visit would show.
    for (int round = 0; round < 2; ++round) {
        f.pages->setCurrentIndex(5);
        EXPECT_FALSE(f.btnOK->isEnabled()) << round;
        f.btnBack->click();
        f.btnNext->click();
        EXPECT_FALSE(f.btnOK->isEnabled()) << round;
    }
    f.pages->setCurrentIndex(1);
    f.edDetails[7]->setText("shop@example.org");
    f.pages->setCurrentIndex(5);
    EXPECT_TRUE(f.btnOK->isEnabled());
}

TEST_F(WizardForm, OkRemembersTypedModelsAndDetailsForTheNextRun) {
    request.set(RequestField::PrinterModel, "");
    // Registered beforehand because ShowProfileWizard blocks until the dialog closes. The cast
    // relies on the modal window being the wizard itself.
    test::WhenModalShown([](QWidget* shown) {
        auto* f = static_cast<Tfprofilewiz*>(shown);
        f->edDetails[0]->setText("Sign Shop");
        f->edDetails[7]->setText("shop@example.org");
        f->cbPrinterModel->setEditText("AAA HOMEMADE JET");
        f->cbMediaDesc->setEditText("Backlit Film");
        // Opened after the fields are filled, since OK is enabled from the summary on this page
        // and click() does nothing on a disabled button.
        f->pages->setCurrentIndex(5);
        f->btnOK->click();
    });
    ASSERT_TRUE(ShowProfileWizard(request));
    EXPECT_EQ(request.get(RequestField::BusinessName), "Sign Shop");
    EXPECT_EQ(request.get(RequestField::PrinterModel), "AAA HOMEMADE JET");
    EXPECT_EQ(request.get(RequestField::MediaDescription), "Backlit Film");

    const ui::WizardMemory next = ui::ReadWizardMemory(platform::userFolder());
    EXPECT_EQ(next.lists[ui::ListPrinterModel].front(), "AAA HOMEMADE JET") << "added and sorted";
    // The 96 built-in models plus the one typed.
    EXPECT_EQ(next.lists[ui::ListPrinterModel].size(), 97u);
    EXPECT_NE(std::find(next.lists[ui::ListMediaDesc].begin(), next.lists[ui::ListMediaDesc].end(), "Backlit Film"),
              next.lists[ui::ListMediaDesc].end());
    EXPECT_EQ(next.details[0], "Sign Shop");
    Tfprofilewiz again(next, request);
    EXPECT_EQ(again.edDetails[7]->text(), "shop@example.org") << "details kept between runs";
    // "AAA" sorts before "ACCUPLOT 3800", the first built-in model, so the new entry has index 0.
    EXPECT_EQ(again.cbPrinterModel->findText("AAA HOMEMADE JET"), 0);

    // Cancelling must leave the caller's request as it was, checked byte for byte against a fresh
    // preset.
    ProfileRequest untouched = ProfileRequest::preset("CMYK");
    test::WhenModalShown([](QWidget* shown) { static_cast<QDialog*>(shown)->reject(); });
    EXPECT_FALSE(ShowProfileWizard(untouched));
    EXPECT_EQ(untouched.bytes(), ProfileRequest::preset("CMYK").bytes());
}

}  // namespace
}  // namespace nj4::test
