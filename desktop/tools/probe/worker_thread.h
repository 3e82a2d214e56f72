#pragma once

// The probe runs the engine and the figure renderer where the program does: on a thread with
// the workers' 64 MiB stack, one at a time.

#include <optional>
#include <type_traits>
#include <utility>

#include "platform/spawn_thread.h"

namespace torvik::probe {

// What `body` returns, run on a worker thread and waited for; none when the thread cannot
// start or an exception ends it (its text then on standard error).
template <typename Body>
std::optional<std::invoke_result_t<Body&>> on_worker_thread(Body body) {
    std::optional<std::invoke_result_t<Body&>> result;
    std::optional<platform::JoinableThread> worker = platform::spawn_joinable([&] { result.emplace(body()); });
    if (!worker) return std::nullopt;
    worker->join();
    return result;
}

}  // namespace torvik::probe
