/*
 * Shows one help topic in a small yellow tool window beside the widget that asked for it.
 * ShowHelpTopic reads the topic, creates the popup, places it and activates it; from then on the
 * popup looks after itself, closing on Escape or when another window becomes active, and deleting
 * itself on closing.
 */
#include "Drivers/ui/help_popup_form.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Drivers/ui/help_links.h"
#include "platform/ui.h"

namespace nj4 {

namespace {

constexpr QColor kPaleYellow(255, 255, 202);

}  // namespace

TfhelpPopup::TfhelpPopup(const ui::HelpTopic& topic, const std::string& name, QWidget* parent)
    : QWidget(parent, Qt::Tool), pdf_(topic.pdf) {
    setObjectName(QStringLiteral("fhelpPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(ui::HelpTitle(topic, name)));
    resize(kHelpPopupWidth, kHelpPopupHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPaleYellow);
    pal.setColor(QPalette::Base, kPaleYellow);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    memoText = new QPlainTextEdit(this);
    memoText->setReadOnly(true);
    memoText->setFrameShape(QFrame::NoFrame);
    memoText->setPlainText(QString::fromStdString(topic.text));
    memoText->moveCursor(QTextCursor::Start);
    layout->addWidget(memoText, 1);
    lblKey = new QLabel(QString::fromStdString(topic.key), this);
    layout->addWidget(lblKey);
    btnMoreInformation = new QPushButton(QStringLiteral("More Information"), this);
    btnMoreInformation->setEnabled(!pdf_.empty());
    layout->addWidget(btnMoreInformation, 0, Qt::AlignRight);
    // The manual section named by the topic's "PDF" value.
    connect(btnMoreInformation, &QPushButton::clicked, this, [this] { OpenManual(pdf_); });
}

void TfhelpPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TfhelpPopup::event(QEvent* event) {
    // close() merely schedules the deletion, so the object is still valid for the base class call
    // below.
    if (event->type() == QEvent::WindowDeactivate) close();
    return QWidget::event(event);
}

// Lines up the right edges. QRect::right() is left + width - 1, hence the + 1: an anchor at x 500,
// 100 wide, gives 600 minus the popup's width.
QPoint HelpPopupPosition(const QRect& anchor) { return {anchor.right() + 1 - kHelpPopupWidth, anchor.top()}; }

TfhelpPopup* ShowHelpTopic(QWidget* anchor, const std::string& topic, const std::filesystem::path& file,
                           platform::UserInteraction& ui) {
    const auto found = ui::ReadHelpTopic(file, topic);
    if (!found) {
        ui.messageBox(platform::MessageKind::Information, ui::HelpNotFoundText(topic), platform::Button::Ok);
        return nullptr;
    }
    // The anchor's window becomes the parent and deletes the popup with itself. The returned
    // pointer is valid just until the popup closes.
    auto* popup = new TfhelpPopup(*found, topic, anchor ? anchor->window() : nullptr);
    if (anchor) {
        const QRect onScreen(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        popup->move(HelpPopupPosition(onScreen));
    }
    popup->show();
    // A window that was never active gets no deactivate event, and closing on a click elsewhere
    // depends on that event.
    popup->activateWindow();
    return popup;
}

}  // namespace nj4
