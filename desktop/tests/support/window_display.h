#pragma once

// The setup every window test shares. A virtual display on a loaded machine now and then
// refuses a window it would open a moment later (its connection or its GL context is not
// made in time). So each window test first waits until the display answers, and a window
// that does not open gets one more try once the display answers again: only a window that
// cannot open twice in a row fails a test.
// Include after the test framework: the X11 headers define macros (None, Bool, Status) that
// its templates use as names.

#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/x11_display.h"

namespace torvik::testing {

// How long a window test waits for the display, or for a window to show.
inline constexpr std::chrono::seconds window_patience{30};

// Whether the display that DISPLAY names takes a connection and answers a round trip
// before `limit` passes.
inline bool display_answers(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        if (Display* display = XOpenDisplay(nullptr)) {
            XSync(display, False);
            XCloseDisplay(display);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// When there is a display, waits until it answers (a fatal failure when it never does).
inline void await_display() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr) return;
    ASSERT_TRUE(display_answers(window_patience)) << "the display " << name << " does not answer";
}

// Skipped without a display (the test run under a virtual one sets it); otherwise the test
// starts once the display answers.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
        await_display();
    }
};

// `open()`, and once more after the display answers again when the first try did not open
// its window: `refusal(result)` gives why not, none when the window opened. The first
// refusal is noted in the test's output, so that a display that keeps refusing shows why.
template <class Open, class Refusal>
auto open_with_one_retry(const Open& open, const Refusal& refusal) {
    auto first = open();
    const std::optional<std::string> why = refusal(first);
    if (!why) return first;
    std::cerr << "note: a window did not open (" << *why << "); trying once more\n";
    display_answers(window_patience);
    return open();
}

// A program started for its window, and that window once it shows.
struct ShownProgram {
    std::unique_ptr<Child> child;
    std::optional<Window> window;
};

// Starts the program that `start` makes and waits for its window on `display`; starts it once
// more when the first one ended without showing a window (it could not open one). One that
// is still running without a window after the wait is not started again.
inline ShownProgram start_shown(Display* display, const std::function<std::unique_ptr<Child>()>& start) {
    const auto start_and_wait = [&] {
        ShownProgram shown{start(), std::nullopt};
        const auto deadline = std::chrono::steady_clock::now() + window_patience;
        while (!shown.window && shown.child->running() && std::chrono::steady_clock::now() < deadline) {
            shown.window = wait_for_window(display, std::chrono::milliseconds(200));
        }
        // A window may have shown just before the program ended.
        if (!shown.window) shown.window = wait_for_window(display, std::chrono::milliseconds(20));
        return shown;
    };
    return open_with_one_retry(start_and_wait, [](const ShownProgram& shown) -> std::optional<std::string> {
        if (shown.window || shown.child->running()) return std::nullopt;
        return "the program ended: " + shown.child->wait(std::chrono::seconds(1)).err;
    });
}

}  // namespace torvik::testing
