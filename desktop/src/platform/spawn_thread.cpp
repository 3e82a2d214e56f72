#include "platform/spawn_thread.h"

#include "platform/thread_stack.h"

#include <pthread.h>

#include <cstdio>
#include <cxxabi.h>
#include <exception>
#include <string>
#include <utility>

namespace torvik::platform {

namespace {

using Body = std::move_only_function<void()>;

// One line on standard error, written at once so that lines of threads do not interleave.
void report_escaped(const char* text) {
    std::string line(text);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// The top of every spawned thread: an exception escaping the body would otherwise end the
// whole process, so it ends this thread only and leaves its text for whoever watches.
void* thread_main(void* raw_body) {
    std::unique_ptr<Body> body(static_cast<Body*>(raw_body));
    try {
        (*body)();
    } catch (abi::__forced_unwind&) {
        throw;  // a cancelled thread must unwind to its end
    } catch (const std::exception& error) {
        report_escaped(error.what());
    } catch (...) {
        report_escaped("unknown exception");
    }
    return nullptr;
}

// Starts `body` on `stack`, or on a stack of the workers' size that the system maps when
// there is none; the thread owns the body from then on. None when the system refuses, the
// body then being dropped here.
std::optional<pthread_t> start_thread(Body body, bool detached, const ThreadStack* stack) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return std::nullopt;
    const bool sized = stack ? pthread_attr_setstack(&attributes, stack->base(), stack->size()) == 0
                             : pthread_attr_setstacksize(&attributes, worker_stack_bytes) == 0;
    const bool configured =
        sized &&
        pthread_attr_setdetachstate(&attributes, detached ? PTHREAD_CREATE_DETACHED : PTHREAD_CREATE_JOINABLE) == 0;
    auto owned = std::make_unique<Body>(std::move(body));
    pthread_t thread{};
    const bool started = configured && pthread_create(&thread, &attributes, thread_main, owned.get()) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return std::nullopt;
    static_cast<void>(owned.release());  // thread_main owns it now
    return thread;
}

}  // namespace

// A joined thread's stack outlives it: once joined, the joiner keeps it for its next thread.
// (A detached thread's end is never known, so it runs on a stack that the system maps.)
struct JoinableThread::Handle {
    pthread_t thread{};
    ThreadStack stack;
};

JoinableThread::JoinableThread(std::unique_ptr<Handle> handle) noexcept : handle_(std::move(handle)) {}

JoinableThread::JoinableThread(JoinableThread&& other) noexcept = default;

JoinableThread& JoinableThread::operator=(JoinableThread&& other) noexcept {
    if (this != &other) {
        join();  // the thread held so far is not abandoned unjoined
        handle_ = std::move(other.handle_);
    }
    return *this;
}

JoinableThread::~JoinableThread() { join(); }

void JoinableThread::join() {
    if (!handle_) return;
    pthread_join(handle_->thread, nullptr);
    keep_spare_stack(std::move(handle_->stack));
    handle_.reset();
}

bool spawn_detached(std::move_only_function<void()> body) {
    return start_thread(std::move(body), true, nullptr).has_value();
}

std::optional<JoinableThread> spawn_joinable(std::move_only_function<void()> body) {
    std::optional<ThreadStack> stack = stack_for_new_thread(worker_stack_bytes);
    if (!stack) return std::nullopt;  // the body is dropped with the argument
    // Made before the start, so that a started thread is always held.
    auto handle = std::make_unique<JoinableThread::Handle>(JoinableThread::Handle{{}, std::move(*stack)});
    const std::optional<pthread_t> thread = start_thread(std::move(body), false, &handle->stack);
    if (!thread) {
        keep_spare_stack(std::move(handle->stack));
        return std::nullopt;
    }
    handle->thread = *thread;
    return JoinableThread(std::move(handle));
}

}  // namespace torvik::platform
