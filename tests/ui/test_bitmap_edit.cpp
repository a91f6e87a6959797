/*
 * Checks how a picture is handed to an external editor and taken back. The first test turns
 * desktop entry text into an argument vector. The others run the form against a shell script that
 * waits for a release file and then copies a prepared picture over the file it was given. The form
 * notices that the editor has ended only when PollEditor is called, so the tests poll before they
 * look at Apply. The last test looks the editor up through xdg-mime and is skipped where that tool
 * is absent or ignores the test's settings.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "Drivers/ui/bitmap_edit_form.h"
#include "platform/desktop_editor.h"
#include "platform/png_writer.h"
#include "platform/shell.h"
#include "tests/support/qt_window_test.h"

namespace nj4::ui {
namespace {

// The rows cover these rules: %U, %f and %F become the file, %i and %c are dropped, %% becomes a
// percent sign, and the file is appended when no file code is present. Quotes keep a path with a
// space whole, an Exec in another group is ignored, and no Exec gives an empty vector.
TEST(ImageEditor, TheExecLineBecomesAnArgumentVectorWithTheFile) {
    const struct {
        const char* desktop;
        std::vector<std::string> args;
    } cases[] = {
        {"[Desktop Entry]\nName=Paint\nExec=paint --new-window %U\n", {"paint", "--new-window", "/t/~temp.png"}},
        {"[Desktop Entry]\r\nExec=\"/opt/My Editor/edit\" -i %f %i\r\n", {"/opt/My Editor/edit", "-i", "/t/~temp.png"}},
        {"[Desktop Entry]\nExec=edit --title=100%% %c\n", {"edit", "--title=100%", "/t/~temp.png"}},
        {"[Desktop Action New]\nExec=wrong\n[Desktop Entry]\nExec=right %F\n", {"right", "/t/~temp.png"}},
        {"[Desktop Entry]\nName=No command\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::DesktopExecArguments(c.desktop, "/t/~temp.png"), c.args) << c.desktop;
}

// A stand-in editor: a script that paints the picture it is given with the
// prepared one and exits once a "release" file appears.
struct BitmapEdit : ::testing::Test {
    test::WindowTest w;
    // Must come before the three paths below, whose initialisers use it.
    test::TempDir dir;
    std::filesystem::path script = dir / "standin-editor";
    std::filesystem::path edited = dir / "edited.png";
    std::filesystem::path release = dir / "release";
    // 240 x 120 here against 100 x 50 for the edited picture, so the size alone tells which one a
    // test ends up with.
    QImage picture{240, 120, QImage::Format_RGB888};

    void SetUp() override {
        picture.fill(qRgb(10, 20, 30));
        QImage next(100, 50, QImage::Format_RGB888);
        next.fill(qRgb(200, 100, 50));
        platform::writePng(edited, next.width(), next.height(), platform::PngColour::Rgb, next.constBits(),
                           next.bytesPerLine());
        std::ofstream(script) << "#!/bin/sh\nwhile [ ! -e '" << release.string() << "' ]; do sleep 0.05; done\n"
                              << "cp '" << edited.string() << "' \"$1\"\n";
        // A file made by ofstream has no execute permission, and the script is started as a
        // program.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    // The lambda keeps a pointer to the fixture, which outlives the forms because they are locals
    // of the test bodies.
    EditorLookup standIn() {
        return [this](const std::string& file) { return std::vector<std::string>{script.string(), file}; };
    }
    // Gives up quietly after 400 rounds of 10 ms, about four seconds, so a caller that needs Apply
    // must check it afterwards.
    void waitForApply(Tfolepic& form) {
        for (int i = 0; i < 400 && !form.btnApply->isEnabled(); ++i) {
            QTest::qWait(10);
            form.PollEditor();
        }
    }
};

TEST_F(BitmapEdit, ApplyWaitsForTheEditorAndTakesTheEditedPictureBack) {
    Tfolepic form(picture, standIn());
    form.StartEditing();
    EXPECT_EQ(form.statusText().toStdString(), form.editFile());
    EXPECT_EQ(std::filesystem::path(form.editFile()).filename(), "~temp.png");
    EXPECT_EQ(QImage(QString::fromStdString(form.editFile())).pixel(5, 5), qRgb(10, 20, 30));
    // The release file does not exist yet, so the script is still looping and this poll must find
    // it running.
    form.PollEditor();
    EXPECT_FALSE(form.btnApply->isEnabled());  // the editor is still open

    std::ofstream(release) << "";
    waitForApply(form);
    ASSERT_TRUE(form.btnApply->isEnabled());
    form.btnApply->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(picture.size(), QSize(100, 50));  // the edited picture's own size
    EXPECT_EQ(picture.pixel(3, 3), qRgb(200, 100, 50));
    EXPECT_TRUE(w.ui->questions().empty());
}

TEST_F(BitmapEdit, CancelKeepsThePicture) {
    // Created before the editor starts, so the script copies the picture at once instead of
    // waiting.
    std::ofstream(release) << "";
    Tfolepic form(picture, standIn());
    form.StartEditing();
    // Waits until the edited file is ready, so that rejecting has a finished edit to discard.
    waitForApply(form);
    form.reject();
    EXPECT_EQ(picture.size(), QSize(240, 120));
    EXPECT_EQ(picture.pixel(3, 3), qRgb(10, 20, 30));
}

TEST_F(BitmapEdit, WithoutARegisteredEditorAMessageSaysSoAndApplyStaysOff) {
    Tfolepic form(picture, [](const std::string&) { return std::vector<std::string>{}; });
    form.StartEditing();
    ASSERT_EQ(w.ui->questions().size(), 1u);
    EXPECT_NE(w.ui->questions()[0].text.find("No program is registered to edit PNG pictures"), std::string::npos);
    form.PollEditor();
    EXPECT_FALSE(form.btnApply->isEnabled());
    EXPECT_EQ(picture.pixel(3, 3), qRgb(10, 20, 30));
}

TEST_F(BitmapEdit, TheRegisteredEditorIsFoundThroughXdgMime) {
    if (platform::runProgram("sh", {"-c", "command -v xdg-mime >/dev/null"}) != 0) GTEST_SKIP() << "no xdg-mime";
    // Points the user-level lookup folders at the test's own, so the developer's settings for PNG
    // files do not decide the result.
    test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    test::ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());
    test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "");
    test::ScopedEnv session("DESKTOP_SESSION", "");
    std::filesystem::create_directories(dir / "config");
    std::filesystem::create_directories(dir / "data" / "applications");
    std::ofstream(dir / "config" / "mimeapps.list") << "[Default Applications]\nimage/png=nj4-standin.desktop\n";
    std::ofstream(dir / "data" / "applications" / "nj4-standin.desktop")
        << "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=" << script.string() << " %f\nMimeType=image/png;\n";
    const auto command = platform::RegisteredImageEditor("/t/x.png");
    if (command.empty()) GTEST_SKIP() << "xdg-mime does not read mimeapps.list here";
    EXPECT_EQ(command, (std::vector<std::string>{script.string(), "/t/x.png"}));
}

}  // namespace
}  // namespace nj4::ui
