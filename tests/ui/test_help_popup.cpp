/*
 * Tests the path from a topics file to the help window. A topic is first read out of small written
 * files and out of the shipped one, then shown in a popup beside a button. The last test reaches
 * the popup through the settings dialog, which finds the topics file by the data folder named in
 * the registry. The popup destroys itself when closed, so the tests that close it by hand watch it
 * through a QPointer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "Drivers/ui/help_links.h"
#include "Drivers/ui/help_popup_form.h"
#include "Drivers/plugin/registry_keys.h"
#include "Drivers/ui/help_topics.h"
#include "Drivers/ui/settings_form.h"
#include "platform/registry.h"
#include "settings_fixture.h"
#include "qt_window_test.h"
#include "temp_home.h"

namespace nj4::test {
namespace {

namespace fs = std::filesystem;

// Three sections, one for each case: a complete topic with a line after the closing brace, one
// with no text block, and one that has text but no Title.
constexpr const char* kTopics =
    "[dither]\nTitle=Dithering\nKey=Alt+D\nPDF=settings-dither\n{\nFirst line\n  indented line\n}\nnot shown\n"
    "[No Brace]\nTitle=Without text\nKey=K\n"
    "[No Title]\nKey=K\n{\nText\n}\n";

TEST(HelpTopics, TitleKeyViewerAndTextAsTheFileHasThem) {
    TempDir dir;
    const fs::path file = dir / "topics.ini";
    std::ofstream(file) << kTopics;
    const auto dither = ui::ReadHelpTopic(file, "Dither");
    ASSERT_TRUE(dither);
    EXPECT_EQ(dither->title, "Dithering");
    EXPECT_EQ(dither->key, "Alt+D");
    EXPECT_EQ(dither->pdf, "settings-dither");
    EXPECT_EQ(dither->text, "First line\n  indented line") << "the section written [dither] matches ignoring case";
    // The bracketed part is the name asked for, "Dither", not the file's own spelling [dither].
    EXPECT_EQ(ui::HelpTitle(*dither, "Dither"), "Dithering  [Dither]");

    const auto noBrace = ui::ReadHelpTopic(file, "No Brace");
    ASSERT_TRUE(noBrace);
    EXPECT_EQ(noBrace->text, "");
    EXPECT_EQ(noBrace->pdf, "");
    EXPECT_FALSE(ui::ReadHelpTopic(file, "No Title")) << "a topic without a title counts as missing";
    EXPECT_FALSE(ui::ReadHelpTopic(file, "Absent"));
    EXPECT_FALSE(ui::ReadHelpTopic(dir / "missing.ini", "Dither"));
    EXPECT_EQ(ui::HelpNotFoundText("Absent"), "Absent not found!");
}

TEST(HelpTopics, TheShippedFileHasEveryTopicTheDialogsAskFor) {
    for (const char* topic : kSettingsTopics) {
        const auto t = ui::ReadHelpTopic(NJ4_HELP_TOPIC_FILE, topic);
        ASSERT_TRUE(t) << topic;
        EXPECT_FALSE(t->text.empty()) << topic;
        EXPECT_FALSE(t->key.empty()) << topic;
        // The PDF value must equal the anchor computed from the topic name, so the file and the
        // anchors of the manual have to change together.
        EXPECT_EQ(t->pdf, TopicAnchor(topic)) << topic;
    }
}

TEST(HelpPopup, ShowsTheTopicBesideTheAnchorAndClosesWithEscape) {
    WindowTest w;
    TempDir dir;
    const fs::path file = dir / "topics.ini";
    std::ofstream(file) << kTopics;
    QWidget host;
    host.resize(600, 400);
    auto* anchor = new QPushButton("More Info...", &host);
    anchor->setGeometry(450, 100, 100, 30);
    host.show();
    QPointer<TfhelpPopup> popup = ShowHelpTopic(anchor, "Dither", file, *w.ui);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->windowTitle(), "Dithering  [Dither]");
    EXPECT_EQ(popup->memoText->toPlainText(), "First line\n  indented line");
    EXPECT_EQ(popup->lblKey->text(), "Alt+D");
    EXPECT_TRUE(popup->btnMoreInformation->isEnabled());
    EXPECT_EQ(popup->size(), QSize(kHelpPopupWidth, kHelpPopupHeight));
    EXPECT_EQ(popup->palette().color(QPalette::Window), QColor(255, 255, 202));
    const QRect a(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    EXPECT_EQ(popup->pos(), HelpPopupPosition(a));
    // The popup's right edge lines up with the anchor's, 450 + 100 = 550, and its top stays at the
    // anchor's 100.
    EXPECT_EQ(HelpPopupPosition(QRect(450, 100, 100, 30)), QPoint(450 + 100 - kHelpPopupWidth, 100));
    QTest::keyClick(popup, Qt::Key_Escape);
    // A deferred deletion waits for an event loop and none runs here, so it is delivered by hand;
    // until then the QPointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popup) << "Esc closes and destroys it";

    QPointer<TfhelpPopup> bare = ShowHelpTopic(anchor, "No Brace", file, *w.ui);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->btnMoreInformation->isEnabled()) << "no PDF value";
    bare->close();

    EXPECT_FALSE(ShowHelpTopic(anchor, "Absent", file, *w.ui));
    // One question in total also shows that the two topics found earlier asked nothing.
    ASSERT_EQ(w.ui->questions().size(), 1u);
    EXPECT_EQ(w.ui->questions()[0].text, "Absent not found!");
}

}  // namespace
}  // namespace nj4::test

namespace nj4::test {
namespace {

class SettingsHelp : public SettingsTest {};

TEST_F(SettingsHelp, MoreInfoShowsTheTopicOfTheDataFoldersFile) {
    TempDir data{"nj4-data-"};
    fs::copy_file(NJ4_HELP_TOPIC_FILE, data / "Novajet_4.ini");
    // The data folder is stored before the dialog is built, so the value is there whenever the
    // dialog reads it.
    store.writeString(kRegistryKey, "DataDir", data.path().string());
    Tfsettings form(d);
    form.ShowSettings();
    form.show();
    QPushButton* moreInfo = nullptr;
    // isVisible is false for every child of a hidden window, so the form has to be shown before
    // this search.
    for (auto* b : form.findChildren<QPushButton*>())
        if (b->text() == "More Info..." && b->isVisible() && !moreInfo) moreInfo = b;  // the header's
    ASSERT_TRUE(moreInfo);
    moreInfo->click();
    TfhelpPopup* popup = nullptr;
    // The popup is a window of its own, so it is looked for among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfhelpPopup*>(w)) popup = p;
    ASSERT_TRUE(popup) << "the popup, not the manual";
    EXPECT_TRUE(popup->windowTitle().endsWith("  [Printer Info]")) << popup->windowTitle().toStdString();
    EXPECT_FALSE(popup->memoText->toPlainText().isEmpty());
    popup->close();
}

}  // namespace
}  // namespace nj4::test
