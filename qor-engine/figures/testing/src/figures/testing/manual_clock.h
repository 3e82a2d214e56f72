#pragma once

// A monotonic clock that stands still until a test moves it, so that budgets see exactly
// the elapsed time a test means and no test sleeps.

#include <chrono>

#include "figures/budget.h"

namespace qor::figures::testing {

class ManualClock final : public MonotonicClock {
public:
    MonotonicInstant now() const override { return now_; }
    void advance(std::chrono::nanoseconds by) { now_ += by; }
    void set_back(std::chrono::nanoseconds by) { now_ -= by; }

private:
    // Far from the epoch, so that setting the clock back stays inside its range.
    MonotonicInstant now_ = MonotonicInstant(std::chrono::hours(24));
};

}  // namespace qor::figures::testing
