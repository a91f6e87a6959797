// RunModal shows a window centred on the screen: one that was given a size
// keeps it, one that was not gets the size its layout asks for.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "Drivers/ui/window_host.h"
#include "qt_window_test.h"

namespace nj4 {
namespace {

TEST(RunModal, KeepsTheSizeAWindowWasGivenAndFitsTheOthers) {
    test::WindowTest w;
    struct Case {
        const char* what;
        QSize given;  // empty: no size given
    };
    for (const Case& c : {Case{"sized like the GMA window list", QSize(760, 520)}, Case{"left to its layout", {}}}) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        auto* box = new QVBoxLayout(&dialog);
        box->addWidget(new QLabel(QStringLiteral("a panel with no size of its own")));
        if (!c.given.isEmpty()) dialog.resize(c.given);
        QSize shown;
        test::WhenModalShown([&shown](QWidget* modal) {
            shown = modal->size();
            static_cast<QDialog*>(modal)->reject();
        });
        ui::RunModal(dialog);
        EXPECT_EQ(shown, c.given.isEmpty() ? dialog.sizeHint() : c.given);
    }
}

}  // namespace
}  // namespace nj4
