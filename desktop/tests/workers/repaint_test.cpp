#include "workers/repaint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace torvik::workers {
namespace {

using namespace std::chrono_literals;

TEST(RepaintHandle, EveryCopyWakesUntilOneOfThemIsClosed) {
    std::atomic<int> wakes{0};
    const RepaintHandle handle([&wakes] { ++wakes; });
    const RepaintHandle copy = handle;
    handle.request();
    copy.request();
    EXPECT_EQ(wakes.load(), 2);

    copy.close();
    handle.request();
    copy.request();
    EXPECT_EQ(wakes.load(), 2);

    RepaintHandle().request();  // a handle without a window asks nobody
}

TEST(RepaintHandle, CloseWaitsForARequestInProgress) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> wake_finished{false};
    const RepaintHandle handle([&] {
        entered.set_value();
        released.wait();
        wake_finished = true;
    });

    std::jthread worker([&handle] { handle.request(); });
    entered.get_future().wait();

    // The window tears its window system down right after close returns: the wake that is
    // running must have finished by then.
    std::atomic<bool> closed{false};
    std::jthread closer([&] {
        handle.close();
        closed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(closed.load());
    release.set_value();
    closer.join();
    EXPECT_TRUE(wake_finished.load());
}

}  // namespace
}  // namespace torvik::workers
