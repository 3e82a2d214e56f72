#pragma once

// The threads the shell starts: each with a 64 MiB stack (the engine's deep recursions run
// on them) and no name, either detached or joined by its starter. An exception that escapes
// the body ends that thread only, with its text on standard error.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace torvik::platform {

inline constexpr std::size_t worker_stack_bytes = 64 * 1024 * 1024;

// A started thread that its starter joins; joins on destruction when not joined before.
class JoinableThread {
public:
    JoinableThread(JoinableThread&& other) noexcept;
    JoinableThread& operator=(JoinableThread&& other) noexcept;
    JoinableThread(const JoinableThread&) = delete;
    JoinableThread& operator=(const JoinableThread&) = delete;
    ~JoinableThread();

    void join();

private:
    friend std::optional<JoinableThread> spawn_joinable(std::move_only_function<void()> body);
    struct Handle;
    explicit JoinableThread(std::unique_ptr<Handle> handle) noexcept;
    std::unique_ptr<Handle> handle_;  // empty once joined or moved from
};

// Starts `body` on a detached thread; false when the thread cannot be started.
bool spawn_detached(std::move_only_function<void()> body);

// Starts `body` on a thread to be joined; none when the thread cannot be started.
std::optional<JoinableThread> spawn_joinable(std::move_only_function<void()> body);

}  // namespace torvik::platform
