/*
 * Redraws a single stderr line, and only when the percentage changes. shown_ holds the last value
 * drawn; begin() sets it to -1 so that 0 is drawn again, and end() adds a newline only if
 * something was drawn.
 */
#include "Drivers/separation/table_progress.h"

#include <cstdio>
#include <unistd.h>

namespace nj4 {

TerminalTableProgress::TerminalTableProgress() : terminal_(::isatty(STDERR_FILENO) == 1) {}

void TerminalTableProgress::begin(const std::string& caption) {
    caption_ = caption;
    shown_ = -1;
    position(0);
}

void TerminalTableProgress::position(int percent) {
    if (!terminal_ || percent == shown_) return;
    shown_ = percent;
    std::fprintf(stderr, "\r%s %3d%%", caption_.c_str(), percent);
    std::fflush(stderr);
}

void TerminalTableProgress::end() {
    if (terminal_ && shown_ >= 0) std::fputs("\n", stderr);
    shown_ = -1;
}

}  // namespace nj4
