// The refresh rate limit on the 32-bit millisecond tick count.
//
// The next refresh time is compared as a signed distance, so the limit keeps
// working across the wrap of the tick count: a plain unsigned "now < next"
// would refresh on every call just before the wrap, and would stall the
// refresh for about 49 days when the tick count wraps between two calls
// (which also stalls the abort that a refresh turns into the job status).
// Forcing is a flag of its own instead of the time 0, which is a valid time.
#pragma once

#include <cstdint>

namespace nj4::status {

class RefreshClock {
public:
    static constexpr std::uint32_t kIntervalMs = 250;

    // True when a refresh is due at `now`; the next one is then due
    // kIntervalMs later.
    bool take(std::uint32_t now) {
        if (!due(now)) return false;
        forced_ = false;
        next_ = now + kIntervalMs;
        return true;
    }
    // Whether take(now) would succeed, without taking it.
    bool due(std::uint32_t now) const { return forced_ || static_cast<std::int32_t>(now - next_) >= 0; }
    // The next take() succeeds whatever the time.
    void force() { forced_ = true; }
    // The next refresh is due at `when`.
    void dueAt(std::uint32_t when) {
        forced_ = false;
        next_ = when;
    }
    std::uint32_t next() const { return next_; }

private:
    std::uint32_t next_ = 0;
    bool forced_ = true;
};

}  // namespace nj4::status
