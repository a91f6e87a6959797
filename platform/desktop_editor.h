// The desktop's registered editor for a kind of file: the program xdg-mime
// names as the default for a MIME type (image/png for pictures, text/plain
// for text), started through its desktop file's Exec line as an argument
// vector (never a shell line).
#pragma once

#include <string>
#include <vector>

namespace nj4::platform {

// The arguments of a desktop file's Exec line (section [Desktop Entry]) with
// `file` in place of %f, %F, %u or %U (appended when there is none); other
// field codes are dropped, "%%" is a percent sign, double quotes group and
// backslashes escape inside them. Empty when there is no Exec line.
std::vector<std::string> DesktopExecArguments(const std::string& desktopText, const std::string& file);

// The command that opens `file` in the program registered for `mimeType`:
// xdg-mime's default for it, looked up in the applications folders of
// XDG_DATA_HOME and XDG_DATA_DIRS. Empty when none is registered.
std::vector<std::string> RegisteredEditor(const std::string& mimeType, const std::string& file);
// The registered editors for PNG pictures and for text files.
std::vector<std::string> RegisteredImageEditor(const std::string& file);
std::vector<std::string> RegisteredTextEditor(const std::string& file);

}  // namespace nj4::platform
