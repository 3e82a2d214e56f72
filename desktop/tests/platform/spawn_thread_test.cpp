#include "platform/spawn_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

#include "support/sanitizers.h"

namespace torvik::platform {
namespace {

using namespace std::chrono_literals;

// The stack size of the calling thread as the system reports it.
std::size_t own_stack_bytes() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    std::size_t bytes = 0;
    pthread_attr_getstacksize(&attributes, &bytes);
    pthread_attr_destroy(&attributes);
    return bytes;
}

// Sets a promise when destroyed: shows that a body's capture was released.
struct ReleaseSignal {
    std::shared_ptr<std::promise<void>> released;
    ReleaseSignal(ReleaseSignal&&) = default;
    explicit ReleaseSignal(std::shared_ptr<std::promise<void>> promise) : released(std::move(promise)) {}
    ~ReleaseSignal() {
        if (released) released->set_value();
    }
};

TEST(SpawnThread, BothKindsRunTheBodyOnAWorkerStack) {
    std::promise<std::size_t> detached_stack;
    std::future<std::size_t> detached_seen = detached_stack.get_future();
    ASSERT_TRUE(spawn_detached([&detached_stack] { detached_stack.set_value(own_stack_bytes()); }));
    ASSERT_EQ(detached_seen.wait_for(10s), std::future_status::ready);
    EXPECT_GE(detached_seen.get(), worker_stack_bytes);

    std::size_t joined_stack = 0;
    std::optional<JoinableThread> thread = spawn_joinable([&joined_stack] { joined_stack = own_stack_bytes(); });
    ASSERT_TRUE(thread.has_value());
    thread->join();
    EXPECT_GE(joined_stack, worker_stack_bytes);
}

// Uses about `mebibytes` of the stack, a mebibyte per frame; gives the sum of what it wrote.
[[gnu::noinline]] std::size_t use_stack(int mebibytes) {
    volatile unsigned char frame[1024 * 1024];
    for (std::size_t i = 0; i < sizeof frame; i += 4096) frame[i] = 1;
    const std::size_t below = mebibytes > 1 ? use_stack(mebibytes - 1) : 0;
    return below + frame[0] + frame[sizeof frame - 4096];
}

TEST(SpawnThread, EveryJoinedThreadCanUseItsWholeStackAlsoWhenItReusesOne) {
    // The first runs on a fresh stack, the second on the stack that the first left.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::size_t written = 0;
        std::optional<JoinableThread> thread = spawn_joinable([&written] { written = use_stack(56); });
        ASSERT_TRUE(thread.has_value());
        thread->join();
        EXPECT_EQ(written, 112U);
    }
}

TEST(SpawnThread, AJoinableThreadIsJoinedWhenDroppedOrReplaced) {
    std::atomic<int> finished{0};
    auto slow_body = [&finished] {
        std::this_thread::sleep_for(20ms);
        ++finished;
    };
    {
        std::optional<JoinableThread> dropped = spawn_joinable(slow_body);
        ASSERT_TRUE(dropped.has_value());
    }
    EXPECT_EQ(finished.load(), 1);

    std::optional<JoinableThread> held = spawn_joinable(slow_body);
    std::optional<JoinableThread> other = spawn_joinable([] {});
    ASSERT_TRUE(held.has_value() && other.has_value());
    *held = std::move(*other);  // joins the slow thread first
    EXPECT_EQ(finished.load(), 2);
    held->join();
    held->join();  // a second join does nothing
}

TEST(SpawnThread, AnEscapingExceptionEndsOnlyItsThreadWithItsText) {
    const struct {
        void (*throw_it)();
        std::string text;
    } cases[] = {
        {[] { throw std::runtime_error("the figures broke"); }, "the figures broke\n"},
        {[] { throw 42; }, "unknown exception\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ::testing::internal::CaptureStderr();
        std::optional<JoinableThread> thread = spawn_joinable(c.throw_it);
        ASSERT_TRUE(thread.has_value());
        thread->join();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.text);
    }

    // A detached thread too: its capture is released after the exception was caught.
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> released = promise->get_future();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(spawn_detached([signal = ReleaseSignal(promise)] { throw std::logic_error("no page"); }));
    ASSERT_EQ(released.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no page\n");
}

// Pages of address space the process holds now.
std::size_t mapped_bytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// In a child process: leaves too little address space for a worker stack, so the system
// refuses the thread, and exits 0 when both kinds report it, drop the body and never run it.
[[noreturn]] void start_without_room() {
    const rlimit limit{mapped_bytes() + 16 * 1024 * 1024, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> released = promise->get_future();
    bool ran = false;
    const bool detached = spawn_detached([&ran, signal = ReleaseSignal(promise)] { ran = true; });
    const bool dropped = released.wait_for(0s) == std::future_status::ready;
    const bool joinable = spawn_joinable([&ran] { ran = true; }).has_value();
    std::exit(!detached && dropped && !joinable && !ran ? 0 : 1);
}

TEST(SpawnThreadDeathTest, AThreadThatCannotStartIsReportedAndItsBodyDropped) {
#if defined(TORVIK_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start_without_room(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace torvik::platform
