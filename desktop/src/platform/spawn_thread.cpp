#include "platform/spawn_thread.h"

namespace torvik::platform {

struct JoinableThread::Handle {};

JoinableThread::JoinableThread(std::unique_ptr<Handle> handle) noexcept : handle_(std::move(handle)) {}
JoinableThread::JoinableThread(JoinableThread&& other) noexcept = default;
JoinableThread& JoinableThread::operator=(JoinableThread&& other) noexcept = default;
JoinableThread::~JoinableThread() = default;
void JoinableThread::join() {}

bool spawn_detached(std::move_only_function<void()>) { return false; }

std::optional<JoinableThread> spawn_joinable(std::move_only_function<void()>) { return std::nullopt; }

}  // namespace torvik::platform
