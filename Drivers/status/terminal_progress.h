// One progress line on a text stream. On a terminal the line is redrawn in
// place (carriage return, erase to the end of the line); on anything else a
// plain line is printed when the stage changes and every few seconds, and
// the last state once more at the end. Quiet prints nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace nj4::status {

enum class ProgressMode { Auto, Terminal, Plain, Quiet };

class TerminalProgress {
public:
    static constexpr std::uint32_t kPlainIntervalMs = 5000;

    // Auto picks Terminal when `out` is a terminal, else Plain.
    explicit TerminalProgress(std::FILE* out, ProgressMode mode = ProgressMode::Auto,
                              std::uint32_t plainIntervalMs = kPlainIntervalMs);
    ~TerminalProgress() { finish(); }
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    ProgressMode mode() const { return mode_; }
    // Shows `line` at tick `now`; `stage` names the step of the job, and a
    // new stage is always printed.
    void show(const std::string& stage, const std::string& line, std::uint32_t now);
    // Ends the line (terminal) or prints the last state if it was held back.
    void finish();

private:
    void print(const std::string& line, std::uint32_t now);

    std::FILE* out_;
    ProgressMode mode_;
    std::uint32_t interval_;
    std::string stage_, last_, pending_;
    std::uint32_t lastPrint_ = 0;
    bool printed_ = false;
    bool lineOpen_ = false;
};

}  // namespace nj4::status
