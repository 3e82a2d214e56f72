#pragma once

// How a worker asks the window to draw again after it has reported: a shared handle that
// any thread may call. The window closes it before it tears its window system down, so a
// worker that finishes later asks nobody.

#include <functional>
#include <memory>
#include <mutex>

namespace torvik::workers {

class RepaintHandle {
public:
    // A handle that calls `wake` (from any thread) until it is closed.
    explicit RepaintHandle(std::function<void()> wake);
    // A handle that asks nobody; for work without a window.
    RepaintHandle();

    // Asks for a repaint; nothing once closed.
    void request() const;
    // From then on `request` does nothing, on every copy; waits for a request in progress.
    void close() const;

private:
    struct State {
        std::mutex mutex;
        std::function<void()> wake;  // empty once closed
    };
    std::shared_ptr<State> state_;
};

}  // namespace torvik::workers
