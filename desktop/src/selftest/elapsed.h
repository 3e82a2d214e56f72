#pragma once

// Times of the self-test, read on the monotonic clock.

#include <chrono>

namespace torvik::selftest {

using MonotonicTime = std::chrono::steady_clock::time_point;

// Seconds from `start` to `end`, as whole seconds plus nanoseconds over 1e9.
double elapsed_seconds(MonotonicTime start, MonotonicTime end);

// The same in milliseconds: those seconds times 1000.
double elapsed_ms(MonotonicTime start, MonotonicTime end);

}  // namespace torvik::selftest
