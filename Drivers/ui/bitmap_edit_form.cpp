/*
 * Sends a picture through an external image editor by way of a temporary PNG and reads the result
 * back into the caller's image. The first show event queues StartEditing, which writes the file,
 * looks up a command, starts it and then starts the timer. Each tick runs PollEditor until the
 * process has ended, which unlocks Apply; Apply loads the same file and overwrites the image. The
 * image is held by reference, so it must outlive the dialog.
 */
#include "Drivers/ui/bitmap_edit_form.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/desktop_editor.h"
#include "Drivers/ui/window_host.h"
#include "platform/png_writer.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace nj4::ui {

namespace {

// The conversion drops alpha and gives three bytes per pixel, as PngColour::Rgb expects. The row
// length is passed separately because QImage pads rows to four bytes: 5 pixels take 16 bytes, not
// 15.
void writePicture(const QImage& picture, const std::string& file) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    platform::writePng(file, rgb.width(), rgb.height(), platform::PngColour::Rgb, rgb.constBits(), rgb.bytesPerLine());
}

}  // namespace

Tfolepic::Tfolepic(QImage& picture, EditorLookup lookup, QWidget* parent)
    : QDialog(parent), picture_(picture),
      lookup_(lookup ? std::move(lookup) : EditorLookup(platform::RegisteredImageEditor)) {
    setWindowTitle(QStringLiteral("Edit Bitmap Image"));
    view_ = new QLabel(this);
    view_->setAutoFillBackground(true);
    view_->setStyleSheet(QStringLiteral("background: white"));
    view_->setPixmap(QPixmap::fromImage(picture_));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(view_);
    scroll->setMinimumSize(280, 160);
    auto* buttons = new QDialogButtonBox(this);
    btnApply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
    btnApply->setDefault(true);
    btnApply->setEnabled(false);
    buttons->addButton(QDialogButtonBox::Cancel);
    status_ = new QLabel(this);
    status_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    layout->addWidget(status_);
    poll_ = new QTimer(this);
    poll_->setInterval(kEditorPollMs);
    connect(poll_, &QTimer::timeout, this, [this] { PollEditor(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

Tfolepic::~Tfolepic() = default;

QString Tfolepic::statusText() const { return status_->text(); }

void Tfolepic::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window rendered for a screenshot only shows itself; it starts no editor.
    if (started_ || !CurrentGuiRequest().screenshot.empty()) return;
    // Set before the queued call runs, so a second show event in between cannot queue another
    // start. The zero timer lets this event finish before StartEditing opens a message box.
    started_ = true;
    QTimer::singleShot(0, this, [this] { StartEditing(); });
}

void Tfolepic::StartEditing() {
    // Repeated here for direct calls, so a later show event does not start a second editor.
    started_ = true;
    std::filesystem::path folder;
    try {
        folder = platform::tempFolder();
    } catch (const std::exception&) {
        return;  // no temporary folder: the window stays empty, only Cancel closes it
    }
    file_ = (folder / kEditFileName).string();
    status_->setText(QString::fromStdString(file_));
    auto& ui = platform::ui();
    try {
        writePicture(picture_, file_);
    } catch (const std::exception& e) {
        ui.messageBox(platform::MessageKind::Error, e.what(), platform::Button::Ok);
        return;
    }
    const auto command = lookup_(file_);
    // Must return before command[0] is read below. The timer is not running yet, so Apply stays
    // disabled.
    if (command.empty()) {
        ui.messageBox(platform::MessageKind::Warning,
                      "No program is registered to edit PNG pictures (xdg-mime query default image/png names "
                      "none), so the picture cannot be edited here.",
                      platform::Button::Ok);
        return;
    }
    pid_ = platform::startWatchedProgram(command[0], {command.begin() + 1, command.end()});
    if (pid_ < 0) {
        ui.messageBox(platform::MessageKind::Error,
                      "Cannot start the image editor " + command[0] + ": " +
                          platform::systemErrorText(platform::lastSystemError()),
                      platform::Button::Ok);
        return;
    }
    poll_->start();
}

void Tfolepic::PollEditor() {
    // A failed start leaves pid_ negative, so ended_ stays false. Once true, ended_ is kept and
    // the process is not queried again.
    if (pid_ > 0 && !ended_) ended_ = platform::programFinished(pid_);
    btnApply->setEnabled(ended_);
    if (ended_) poll_->stop();
}

void Tfolepic::Apply() {
    const QImage edited(QString::fromStdString(file_));
    // A file that cannot be loaded gives a null image; the window stays open and the caller's
    // image is untouched.
    if (edited.isNull()) {
        platform::ui().messageBox(platform::MessageKind::Error,
                                  "The edited picture " + file_ + " cannot be read; the picture is unchanged.",
                                  platform::Button::Ok);
        return;
    }
    // Assigns through the reference, so the caller's image also takes on the edited width and
    // height.
    picture_ = edited.convertToFormat(QImage::Format_RGB888);
    accept();
}

}  // namespace nj4::ui
