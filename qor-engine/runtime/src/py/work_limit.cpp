/*
 * Opens and closes a thread's work budget by moving the limit that work_tick compares the running
 * count against; the count itself is never reset.
 */
#include "py/work_limit.h"

#include <string>
#include <utility>

namespace qor::py {

PyResult<void> work_limit_reached() {
    work_limit_state.limit_hit = true;
    return unsupported_error(std::string(work_limit_message));
}

void begin_work_budget(std::uint64_t allowance) {
    WorkLimitState& state = work_limit_state;
    // Clamps so that count plus allowance cannot wrap past the maximum.
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - state.count;
    state.limit = state.count + (allowance < room ? allowance : room);
    state.limit_hit = false;
}

bool end_work_budget() {
    WorkLimitState& state = work_limit_state;
    state.limit = std::numeric_limits<std::uint64_t>::max();
    return std::exchange(state.limit_hit, false);
}

}  // namespace qor::py
