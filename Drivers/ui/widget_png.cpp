#include "Drivers/ui/widget_png.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <filesystem>
#include <system_error>
#include <unistd.h>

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
    const QImage picture = RenderWidget(widget);
    const std::string temp = path + ".part" + std::to_string(::getpid());
    if (picture.isNull() || !picture.save(QString::fromStdString(temp), "PNG"))
        return "cannot write the picture " + path;
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return "cannot write the picture " + path;
    }
    return "";
}

}  // namespace nj4::ui
