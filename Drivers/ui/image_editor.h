// The desktop's registered editor for pictures: the program xdg-mime names
// as the default for image/png, started through its desktop file's Exec
// line as an argument vector (never a shell line).
#pragma once

#include <string>
#include <vector>

namespace nj4::ui {

// The arguments of a desktop file's Exec line (section [Desktop Entry]) with
// `file` in place of %f, %F, %u or %U (appended when there is none); other
// field codes are dropped, "%%" is a percent sign, double quotes group and
// backslashes escape inside them. Empty when there is no Exec line.
std::vector<std::string> DesktopExecArguments(const std::string& desktopText, const std::string& file);

// The command that opens `file` in the registered image editor: xdg-mime's
// default for image/png, looked up in the applications folders of
// XDG_DATA_HOME and XDG_DATA_DIRS. Empty when none is registered.
std::vector<std::string> RegisteredImageEditor(const std::string& file);

}  // namespace nj4::ui
