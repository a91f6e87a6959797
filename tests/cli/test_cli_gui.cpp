// novajet4 gui: its options, and a picture of a window rendered offscreen.
#include <gtest/gtest.h>

#include <QImage>

#include "run_command.h"
#include "temp_home.h"

namespace nj4 {
namespace {

TEST(CliGui, OptionsAndPictures) {
    test::TempHome home;
    const std::string png = (home.path() / "paths.png").string();
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;  // part of stderr
    } cases[] = {
        {{"gui"}, 2, "forms:"},
        {{"gui", "nosuch"}, 2, "unknown form 'nosuch'"},
        {{"gui", "paths", "--screenshot"}, 2, "--screenshot needs a value"},
        {{"gui", "paths", "--close-after", "soon"}, 2, "--close-after needs a number"},
        {{"gui", "paths", "--screenshot", png, "--page", "Nope"}, 1, "no page \"Nope\""},
        {{"gui", "paths", "--screenshot", png}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto r = test::RunNovajet4(c.args, home.path());
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    const QImage picture(QString::fromStdString(png));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 300);
    EXPECT_GT(picture.height(), 300);
}

// Without a display the plug-in keeps its headless answer: no window, said
// once on stderr, and the host's settings stay as they were.
TEST(CliGui, WithoutADisplayNoWindowOpens) {
    test::TempHome home;
    test::ScopedEnv platform("QT_QPA_PLATFORM", "");
    test::ScopedEnv wayland("WAYLAND_DISPLAY", "");
    test::ScopedEnv display("DISPLAY", "");
    for (const char* form : {"settings", "blackgen", "paths"}) {
        const auto r = test::RunNovajet4({"gui", form}, home.path());
        EXPECT_EQ(r.status, 1) << form;
        EXPECT_NE(r.err.find("no window can be shown"), std::string::npos) << form << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(home.path() / "novajet4-settings.bin")) << form;
    }
}

}  // namespace
}  // namespace nj4
