/*
 * Holds the two states the sender polls: paused_ keeps it waiting in its message loop, abortTag_
 * ends its block loop.
 */
#include "spool_controls.h"

#include "platform/ui.h"

namespace nj4::spool {

void SpoolControls::abortClicked(platform::UserInteraction& ui) {
    const platform::Button answer = ui.messageBox(platform::MessageKind::Confirmation, kAbortQuestion,
                                                  platform::Button::Yes | platform::Button::No);
    if (answer == platform::Button::No) return;
    // A paused transfer would otherwise go on waiting and not reach its test for abort.
    paused_ = false;
    abortTag_ = 1;
}

bool SpoolControls::closeRequested(platform::UserInteraction& ui, bool transferRunning) {
    if (!transferRunning) {
        paused_ = false;
        return true;
    }
    ui.messageBox(platform::MessageKind::Information, kCloseRefusedMessage, platform::Buttons(platform::Button::Ok));
    abortClicked(ui);
    return false;
}

}  // namespace nj4::spool
