/*
 * Converts the span between two monotonic time points into seconds or milliseconds as a double.
 */
#include "selftest/elapsed.h"

namespace torvik::selftest {

double elapsed_seconds(MonotonicTime start, MonotonicTime end) {
    const std::chrono::nanoseconds elapsed = end - start;
    const std::chrono::seconds whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    const std::chrono::nanoseconds rest = elapsed - whole;
    // Splitting off whole seconds keeps the nanosecond part below 1e9. For example, 2.5 s gives 2
    // + 500000000/1e9.
    return static_cast<double>(whole.count()) + static_cast<double>(rest.count()) / 1e9;
}

double elapsed_ms(MonotonicTime start, MonotonicTime end) { return elapsed_seconds(start, end) * 1000.0; }

}  // namespace torvik::selftest
