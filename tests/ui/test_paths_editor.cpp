// The system path editor: fields from the stored paths, "Default", and the
// question before OK stores anything.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "Drivers/ui/paths_form.h"
#include "platform/registry.h"
#include "qt_window_test.h"

namespace nj4 {
namespace {

namespace fs = std::filesystem;
using platform::Button;

// Must be the same key the form reads and writes, because the tests both prepare values under it
// and check the results there.
constexpr const char* kKey = "\\software\\OstrandRip";

// Gives the form a registry of its own and default folders inside a temporary host folder, so
// nothing outside the test is read or created. Tests put values into the store, work the form,
// then look at the store and the disk to see what was kept.
class PathsEditorTest : public ::testing::Test {
protected:
    test::WindowTest w;
    test::TempDir host{"nj4-host-"};
    // The database file lies in the window test's home folder, so `w` has to be declared first.
    platform::RegistryStore store{w.home.path() / "registry.db"};
    PathDefaults defaults;
    void SetUp() override {
        defaults.hostFolder = host.path();
        defaults.tempFolder = host / "tmp";
        defaults.cutFolder = host / "cut";
        defaults.spoolFolder = host / "spool";
        // Created up front because a folder that does not exist is not shown as it stands; the
        // profile field is expected to read "Profiles/".
        fs::create_directories(host / "Profiles");
    }
    // With no argument this gives the host folder with a trailing slash, the form in which the
    // fields show it. A `sub` is appended as given, so add the slash yourself when comparing with
    // a shown or stored path.
    std::string hostText(const std::string& sub = "") const { return host.path().string() + "/" + sub; }
};

TEST_F(PathsEditorTest, FieldsShowTheStoredFoldersAndDefaultFillsTheDefaultsWithoutStoring) {
    fs::create_directories(host / "mine");
    store.writeString(kKey, "ImageDir", hostText("mine"));
    // This folder is never created, which is all it takes to count as deleted.
    store.writeString(kKey, "DataDir", hostText("deleted"));
    Tfpaths form(store, *w.ui, defaults);
    // Stored without a trailing slash and shown with one.
    EXPECT_EQ(form.Field("ImageDir")->text().toStdString(), hostText("mine/"));
    EXPECT_EQ(form.Field("ImageDir")->toolTip(), form.Field("ImageDir")->text()) << "the hint shows the path";
    EXPECT_EQ(form.Field("DataDir")->text().toStdString(), hostText()) << "a deleted folder reads as the default";
    EXPECT_EQ(form.Field("ProfileDir")->text().toStdString(), hostText("Profiles/"));

    QTest::mouseClick(form.btnDefault, Qt::LeftButton);
    EXPECT_EQ(form.Field("ImageDir")->text().toStdString(), hostText());
    EXPECT_EQ(store.readString(kKey, "ImageDir").value_or(""), hostText("mine")) << "nothing stored yet";
    EXPECT_TRUE(w.ui->questions().empty());
}

TEST_F(PathsEditorTest, OkAsksAndStoresOnlyOnYesButClosesWithOkEitherWay) {
    const struct {
        Button answer;
        bool stored;
    } cases[] = {{Button::Yes, true}, {Button::No, false}};
    // Both passes share one store and one host folder, so each pass has to remove what the other
    // could leave behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::buttonName(c.answer));
        fs::remove_all(host / "new");
        w.ui->clear();
        w.ui->pushAnswer(c.answer);
        Tfpaths form(store, *w.ui, defaults);
        // Two levels that do not exist yet, so a Yes has to create the parent folder as well.
        form.Field("RipDir")->setText(QString::fromStdString(hostText("new/ripped")));
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        // No refuses only the storing. The dialog still closes as accepted, so a caller cannot
        // tell from the result whether anything was stored.
        EXPECT_EQ(form.result(), QDialog::Accepted);
        ASSERT_EQ(w.ui->questions().size(), 1u);
        EXPECT_EQ(w.ui->questions()[0].text, "Update System Paths?");
        EXPECT_EQ(w.ui->questions()[0].kind, platform::MessageKind::Confirmation);
        EXPECT_EQ(w.ui->questions()[0].buttons, Button::Yes | Button::No);
        EXPECT_EQ(fs::is_directory(host / "new" / "ripped"), c.stored) << "SetPath creates the folder";
        EXPECT_EQ(store.readString(kKey, "RipDir").has_value(), c.stored);
        if (c.stored) {
            EXPECT_EQ(*store.readString(kKey, "RipDir"), hostText("new/ripped/"));
            // This field was not edited. Yes writes the whole form, so a folder that was only a
            // default becomes a stored value.
            EXPECT_EQ(store.readString(kKey, "DocumentDir").value_or("-"), hostText()) << "all ten are stored";
        }
        // Without this the No pass would find the value stored by the Yes pass and fail its check
        // that nothing is there.
        store.deleteValue(kKey, "RipDir");
    }
}

TEST_F(PathsEditorTest, CancelStoresNothing) {
    Tfpaths form(store, *w.ui, defaults);
    form.Field("CacheDir")->setText(QString::fromStdString(hostText("elsewhere")));
    // Set up before exec(), which blocks until the click closes the form.
    test::WhenModalShown([&](QWidget*) { QTest::mouseClick(form.btnCancel, Qt::LeftButton); });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_FALSE(store.readString(kKey, "CacheDir"));
    EXPECT_FALSE(fs::exists(host / "elsewhere"));
    EXPECT_TRUE(w.ui->questions().empty());
}

}  // namespace
}  // namespace nj4
