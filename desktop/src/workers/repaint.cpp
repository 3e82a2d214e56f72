/*
 * Keeps the wake callback in shared state behind one mutex, so request and close on any copy run
 * one at a time and close waits for a running wake.
 */
#include "workers/repaint.h"

#include <utility>

namespace torvik::workers {

RepaintHandle::RepaintHandle(std::function<void()> wake) : state_(std::make_shared<State>()) {
    state_->wake = std::move(wake);
}

RepaintHandle::RepaintHandle() : state_(std::make_shared<State>()) {}

void RepaintHandle::request() const {
    std::lock_guard lock(state_->mutex);
    if (state_->wake) state_->wake();
}

void RepaintHandle::close() const {
    std::lock_guard lock(state_->mutex);
    state_->wake = nullptr;
}

}  // namespace torvik::workers
