// Renders a widget, shown or not, into a picture and writes it as a PNG;
// the pictures of `novajet4 gui --screenshot` and of the window tests.
#pragma once

#include <string>

class QImage;
class QWidget;

namespace nj4::ui {

// The widget as it would appear on screen (laid out and polished first).
QImage RenderWidget(QWidget& widget);
// Writes the picture through the project's PNG writer (never half a file).
// Returns "" or a message naming the file.
std::string SaveWidgetPng(QWidget& widget, const std::string& path);

}  // namespace nj4::ui
