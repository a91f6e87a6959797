/*
 * Writes progress lines either by redrawing one line or by printing whole lines at intervals. In
 * plain mode a line that comes too soon is held in pending_, replaced by later ones, and printed
 * by finish() if nothing newer went out.
 */
#include "terminal_progress.h"

#include <unistd.h>

namespace nj4::status {

namespace {
constexpr const char* kEraseToEndOfLine = "\x1b[K";
}

TerminalProgress::TerminalProgress(std::FILE* out, ProgressMode mode, std::uint32_t plainIntervalMs)
    : out_(out), mode_(mode), interval_(plainIntervalMs) {
    if (mode_ == ProgressMode::Auto)
        mode_ = out_ && isatty(fileno(out_)) ? ProgressMode::Terminal : ProgressMode::Plain;
    // Comes last so that a null stream overrides an explicit mode too; the writing code relies on
    // this and does not test out_.
    if (!out_) mode_ = ProgressMode::Quiet;
}

void TerminalProgress::show(const std::string& stage, const std::string& line, std::uint32_t now) {
    if (mode_ == ProgressMode::Quiet) return;
    const bool newStage = !printed_ || stage != stage_;
    stage_ = stage;
    if (mode_ == ProgressMode::Terminal) {
        if (line == last_ && printed_) return;
        std::fprintf(out_, "\r%s%s", line.c_str(), kEraseToEndOfLine);
        std::fflush(out_);
        last_ = line;
        printed_ = lineOpen_ = true;
        return;
    }
    if (newStage || now - lastPrint_ >= interval_)
        print(line, now);
    else
        pending_ = line;
}

void TerminalProgress::print(const std::string& line, std::uint32_t now) {
    std::fprintf(out_, "%s\n", line.c_str());
    std::fflush(out_);
    last_ = line;
    // finish() passes pending_ itself as `line`, so it must be cleared after the last use of
    // `line`.
    pending_.clear();
    lastPrint_ = now;
    printed_ = true;
}

void TerminalProgress::finish() {
    if (mode_ == ProgressMode::Terminal && lineOpen_) {
        std::fputc('\n', out_);
        std::fflush(out_);
        lineOpen_ = false;
    } else if (mode_ == ProgressMode::Plain && !pending_.empty()) {
        print(pending_, lastPrint_);
    }
}

}  // namespace nj4::status
