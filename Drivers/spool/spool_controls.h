// The Abort and Pause buttons of the spool sender as states, and what the
// window does when the user tries to close it.
#pragma once

namespace nj4::platform {
class UserInteraction;
}

namespace nj4::spool {

inline constexpr const char* kAbortQuestion = "Abort Printing?";
inline constexpr const char* kCloseRefusedMessage = "canclose";

class SpoolControls {
public:
    // Asks "Abort Printing?"; unless the answer is No, releases Pause and
    // ends the transfer after the current block.
    void abortClicked(platform::UserInteraction& ui);
    // While a transfer runs (Abort showing) the window refuses to close: it
    // says "canclose" and asks whether to abort. Returns whether it may close.
    bool closeRequested(platform::UserInteraction& ui, bool transferRunning);
    void setPaused(bool paused) { paused_ = paused; }

    bool paused() const { return paused_; }
    bool aborted() const { return abortTag_ == 1; }

private:
    bool paused_ = false;
    int abortTag_ = 0;
};

}  // namespace nj4::spool
