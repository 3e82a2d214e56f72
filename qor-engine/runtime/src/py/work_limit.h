#pragma once

#include <cstdint>
#include <limits>

#include "py/result.h"

namespace qor::py {

// The per-thread count of counted operations (+ - * / < <=) and the limit that bounds one
// budgeted solve. Constant-initialised so the hot path reads it without a guard.
struct WorkLimitState {
    std::uint64_t count = 0;
    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    bool limit_hit = false;
};

inline constinit thread_local WorkLimitState work_limit_state{};

inline constexpr std::string_view work_limit_message = "work limit";

// The failure of an operation counted past the limit. It stays out of line so that the
// count itself, on every arithmetic operator's path, is small enough to inline.
[[gnu::cold]] PyResult<void> work_limit_reached();

// Counts one operation; past the limit it fails, and keeps failing until the limit is lifted.
inline PyResult<void> work_tick() {
    WorkLimitState& state = work_limit_state;
    if (++state.count > state.limit) [[unlikely]] return work_limit_reached();
    return {};
}

// The thread's work count so far: read before and after a solve to learn what it took.
inline std::uint64_t solve_work_counter() { return work_limit_state.count; }

// Lets the thread perform `allowance` more counted operations, then fail.
void begin_work_budget(std::uint64_t allowance);

// Lifts the limit again; true when an operation failed on it since the budget began.
bool end_work_budget();

}  // namespace qor::py
