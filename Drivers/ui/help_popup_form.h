// TfhelpPopup: the small help window of the "More Info..." buttons. It shows
// one topic of the help-topic file beside the button that opened it, on pale
// yellow, and goes away with Esc or as soon as it loses the focus.
#pragma once

#include <QWidget>

#include <filesystem>
#include <string>

#include "Drivers/ui/help_topics.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nj4 {
namespace platform {
class UserInteraction;
}

class TfhelpPopup : public QWidget {
    Q_OBJECT
public:
    TfhelpPopup(const ui::HelpTopic& topic, const std::string& name, QWidget* parent = nullptr);

    QPlainTextEdit* memoText = nullptr;
    QLabel* lblKey = nullptr;
    QPushButton* btnMoreInformation = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::string pdf_;
};

inline constexpr int kHelpPopupWidth = 315;
inline constexpr int kHelpPopupHeight = 308;

// The popup's top left corner: its top at the anchor's top, its right edge at
// the anchor's right edge (screen coordinates).
QPoint HelpPopupPosition(const QRect& anchorOnScreen);

// Opens the topic beside `anchor` (centred on the screen without one), not
// modal; a missing file or topic shows topic + " not found!" instead.
// Returns the popup, or nullptr.
TfhelpPopup* ShowHelpTopic(QWidget* anchor, const std::string& topic, const std::filesystem::path& file,
                           platform::UserInteraction& ui);

}  // namespace nj4
