/*
 * Replaces the SIGINT handler while at least one watch lives; the handler just sets a flag, which
 * takeInterrupt() reads and clears.
 */
#include "interrupt_watch.h"

#include <atomic>
#include <csignal>

namespace nj4::status {

namespace {

std::atomic<bool> interrupted{false};
// A signal handler may only use atomics that are lock-free.
static_assert(std::atomic<bool>::is_always_lock_free);

struct sigaction previousAction;
int watchers = 0;

void onInterrupt(int) { interrupted.store(true); }

}  // namespace

InterruptWatch::InterruptWatch() {
    // A nested watch must not save again, or `previousAction` would become onInterrupt itself.
    if (watchers++ > 0) return;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousAction);
}

InterruptWatch::~InterruptWatch() {
    if (--watchers > 0) return;
    sigaction(SIGINT, &previousAction, nullptr);
}

bool InterruptWatch::takeInterrupt() { return interrupted.exchange(false); }

void InterruptWatch::raiseInterrupt() { interrupted.store(true); }

}  // namespace nj4::status
