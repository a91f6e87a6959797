// novajet4 gui bitmap-edit [PICTURE]: the bitmap edit window over a picture
// (a 240 x 120 sample header without one), opened in this process; the
// edited picture is written back to PICTURE after "Apply".
#include <QImage>
#include <QPainter>
#include <iostream>

#include "Drivers/ui/bitmap_edit_form.h"
#include "Drivers/ui/window_host.h"
#include "command.h"
#include "gui_forms.h"
#include "platform/png_writer.h"

namespace {

constexpr int kHeaderWidth = 240;
constexpr int kHeaderHeight = 120;

QImage sampleHeader() {
    QImage picture(kHeaderWidth, kHeaderHeight, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QPen(Qt::darkBlue, 3));
    // The 3-pixel pen is centred on the rectangle's edge. The right edge lies at 2 + 235 = 237, so
    // the stroke covers columns 236 to 238 and stays inside the 240-pixel picture.
    p.drawRect(2, 2, kHeaderWidth - 5, kHeaderHeight - 5);
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("GMA samples"));
    return picture;
}

int openBitmapEdit(const nj4::cli::GuiArgs& args) {
    if (args.rest.size() > 1) {
        std::cerr << "usage: novajet4 gui bitmap-edit [PICTURE]\n";
        return nj4::cli::kExitUsage;
    }
    if (!nj4::ui::WindowsAvailable()) return nj4::cli::kExitFailed;
    // An empty name stands for the sample header all the way down: nothing is read from disk, and
    // edits to it are not written anywhere.
    const std::string file = args.rest.empty() ? "" : args.rest[0];
    QImage picture = file.empty() ? sampleHeader() : QImage(QString::fromStdString(file));
    if (picture.isNull()) {
        std::cerr << "novajet4 gui bitmap-edit: cannot read the picture " << file << "\n";
        return nj4::cli::kExitFailed;
    }
    nj4::ui::Tfolepic form(picture);
    // Leaving the window in any way other than accepting it exits with 1 and leaves the file
    // untouched.
    if (nj4::ui::RunModal(form) != QDialog::Accepted) return nj4::cli::kExitFailed;
    if (!file.empty()) {
        // The writer is told the data is plain RGB, so other formats are brought to three bytes
        // per pixel first. QImage pads rows to four bytes, 723 to 724 at a width of 241, which is
        // why bytesPerLine is passed along.
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        nj4::platform::writePng(file, rgb.width(), rgb.height(), nj4::platform::PngColour::Rgb, rgb.constBits(),
                                rgb.bytesPerLine());
    }
    return nj4::cli::kExitOk;
}

}  // namespace

NJ4_GUI_FORM("bitmap-edit", "the bitmap edit window for a picture", openBitmapEdit);
