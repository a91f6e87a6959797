// Ctrl-C during a job: while an InterruptWatch lives, SIGINT only records
// that the user asked to stop; the job's message loop picks that up and asks
// the abort question, so the job ends through its normal path.
#pragma once

namespace nj4::status {

class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // True once per Ctrl-C since the last call.
    static bool takeInterrupt();
    // Records an interrupt as SIGINT would (for tests and other hosts).
    static void raiseInterrupt();
};

}  // namespace nj4::status
