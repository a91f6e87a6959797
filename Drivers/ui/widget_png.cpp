#include "Drivers/ui/widget_png.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/png_writer.h"

namespace nj4::ui {

QImage RenderWidget(QWidget& widget)
{
    widget.ensurePolished();
    if (!widget.isVisible())
        widget.adjustSize();
    return widget.grab().toImage();
}

std::string SaveWidgetPng(QWidget& widget, const std::string& path)
{
    const QImage picture = RenderWidget(widget).convertToFormat(QImage::Format_RGB888);
    if (picture.isNull())
        return "cannot write the picture " + path + ": the window has no picture";
    try {
        platform::writePng(path, std::uint32_t(picture.width()), std::uint32_t(picture.height()),
                           platform::PngColour::Rgb, picture.constBits(), std::size_t(picture.bytesPerLine()));
    } catch (const platform::FileWriteError& e) {
        return e.what();
    }
    return "";
}

}  // namespace nj4::ui
