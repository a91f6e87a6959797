/*
 * Turns a widget into an image and the image into a PNG, reporting failure as text instead of an
 * exception.
 */
#include "Drivers/ui/widget_png.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <exception>

#include "platform/png_writer.h"

namespace nj4::ui {

QImage RenderWidget(QWidget& widget) {
    widget.ensurePolished();
    // A widget that was never shown may not have its layout's size yet; a visible one keeps the
    // size it has.
    if (!widget.isVisible()) widget.adjustSize();
    return widget.grab().toImage();
}

std::string SaveWidgetPng(QWidget& widget, const std::string& path) {
    // RGB888 matches the three-byte Rgb rows given to the writer. QImage pads rows to four bytes,
    // so the stride is passed too: 5 pixels are 15 bytes in a 16-byte row.
    const QImage picture = RenderWidget(widget).convertToFormat(QImage::Format_RGB888);
    if (picture.isNull()) return "cannot render the window into " + path;
    try {
        platform::writePng(path, picture.width(), picture.height(), platform::PngColour::Rgb, picture.constBits(),
                           picture.bytesPerLine());
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace nj4::ui
