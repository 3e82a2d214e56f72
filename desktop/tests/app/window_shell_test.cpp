// The window's event loop and its teardown, in this process. These need a display (the
// test run under a virtual one sets it); without one they are skipped.

#include "app/window_shell.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/window_icon.h"
#include "support/window_display.h"

namespace torvik::app {
namespace {

using Clock = std::chrono::steady_clock;

class WindowShell : public testing::WindowTest {};

// What a test application saw, kept outside it so that it outlives the application.
struct Seen {
    int updates = 0;
    bool destroyed = false;
    bool destroyed_with_gl_context = false;
    bool destroyed_with_gui_context = false;
};

class RecordingApp final : public WindowApp {
public:
    RecordingApp(Seen& seen, WindowContext& context) : seen_(seen), window_(context.window), gui_(context.gui) {}
    ~RecordingApp() override {
        seen_.destroyed = true;
        seen_.destroyed_with_gl_context = glfwGetCurrentContext() == window_;
        seen_.destroyed_with_gui_context = ImGui::GetCurrentContext() == gui_;
    }
    void update() override {
        ++seen_.updates;
        ImGui::Begin("probe");
        ImGui::TextUnformatted("a frame");
        ImGui::End();
    }
    std::array<float, 4> clear_colour() const override { return {0.96F, 0.957F, 0.973F, 1.0F}; }

private:
    Seen& seen_;
    GLFWwindow* window_;
    ImGuiContext* gui_;
};

WindowOptions test_options() {
    WindowOptions options;
    options.title = "window shell test";
    options.app_id = "torvik-window-shell-test";
    options.width = 900;
    options.height = 640;
    options.icon = embedded_window_icon();
    return options;
}

// run_window with the test's options, given one more try when its window does not open
// (the application is never created then).
std::optional<std::string> run_test_window(const AppCreator& create, const FrameObserver& observer) {
    bool created = false;
    const AppCreator noting = [&](WindowContext& context) {
        created = true;
        return create(context);
    };
    return testing::open_with_one_retry([&] { return run_window(test_options(), noting, observer); },
                                        [&](const std::optional<std::string>& error) {
                                            return created ? std::nullopt : error;
                                        });
}

FrameObserver close_after(std::uint64_t frames) {
    return [frames](GLFWwindow* window, std::uint64_t frame) {
        if (frame == frames) glfwSetWindowShouldClose(window, GLFW_TRUE);
    };
}

TEST_F(WindowShell, RunsTheApplicationUntilTheWindowCloses) {
    Seen seen;
    int created = 0;
    WindowContext given;
    const auto create = [&](WindowContext& context) {
        ++created;
        given = context;
        EXPECT_EQ(glfwGetCurrentContext(), context.window);
        EXPECT_EQ(ImGui::GetCurrentContext(), context.gui);
        // Nothing is written next to the program between runs.
        EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
        EXPECT_EQ(ImGui::GetIO().LogFilename, nullptr);
        return std::make_unique<RecordingApp>(seen, context);
    };
    std::vector<std::uint64_t> frames;
    const auto observe = [&](GLFWwindow* window, std::uint64_t frame) {
        frames.push_back(frame);
        if (frame == 1) {
            int width = 0, height = 0;
            glfwGetWindowSize(window, &width, &height);
            EXPECT_EQ(width, 900);
            EXPECT_EQ(height, 640);
            // At least the 3.2 core profile asked for; a driver may give a later version.
            const int major = glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR);
            const int minor = glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR);
            EXPECT_GE(major * 10 + minor, 32);
            EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_OPENGL_PROFILE), GLFW_OPENGL_CORE_PROFILE);
        }
        if (frame == 2) glfwSetWindowShouldClose(window, GLFW_TRUE);
    };

    EXPECT_EQ(run_test_window(create, observe), std::nullopt);
    EXPECT_EQ(created, 1);
    EXPECT_NE(given.window, nullptr);
    EXPECT_NE(given.gui, nullptr);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(seen.updates, 2);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

TEST_F(WindowShell, SleepsWhileIdleAndWakesOnARepaintRequest) {
    Seen seen;
    workers::RepaintHandle repaint;
    const auto create = [&](WindowContext& context) {
        repaint = context.repaint;
        return std::make_unique<RecordingApp>(seen, context);
    };
    std::atomic<bool> requested = false;
    std::vector<Clock::time_point> frame_times;
    std::jthread waker;
    const auto observe = [&](GLFWwindow* window, std::uint64_t frame) {
        frame_times.push_back(Clock::now());
        if (frame == 1) {
            waker = std::jthread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                requested = true;
                repaint.request();
            });
        }
        if (requested) glfwSetWindowShouldClose(window, GLFW_TRUE);
    };

    EXPECT_EQ(run_test_window(create, observe), std::nullopt);
    ASSERT_TRUE(requested);
    // The first frames settle the window's start (and whatever its first events ask for);
    // the second half of the wait must pass without a frame, so the loop slept.
    const Clock::time_point start = frame_times.front();
    int frames_in_quiet_half = 0;
    for (const Clock::time_point t : frame_times) {
        const auto since = t - start;
        if (since > std::chrono::milliseconds(300) && since < std::chrono::milliseconds(580)) ++frames_in_quiet_half;
    }
    EXPECT_EQ(frames_in_quiet_half, 0);
    EXPECT_LT(frame_times.size(), 40u) << "frames drawn while idle";
    // The request woke the loop for the frame that closed the window.
    EXPECT_GE(frame_times.back() - start, std::chrono::milliseconds(600));
}

// The window system's errors after the window is gone, caught by a test callback.
std::atomic<int> late_errors = 0;
void count_late_error(int, const char*) { ++late_errors; }

TEST_F(WindowShell, TearsDownAfterTheAppAndLeavesRepaintRequestsWithNobody) {
    Seen seen;
    workers::RepaintHandle repaint;
    const auto create = [&](WindowContext& context) {
        repaint = context.repaint;
        return std::make_unique<RecordingApp>(seen, context);
    };
    EXPECT_EQ(run_test_window(create, close_after(1)), std::nullopt);

    // The application went while its GL and GUI contexts were still there.
    EXPECT_TRUE(seen.destroyed);
    EXPECT_TRUE(seen.destroyed_with_gl_context);
    EXPECT_TRUE(seen.destroyed_with_gui_context);

    // A worker that finishes after the window closed asks nobody: posting to a window system
    // that has been terminated would report an error here.
    late_errors = 0;
    glfwSetErrorCallback(count_late_error);
    std::thread([&] { repaint.request(); }).join();
    repaint.request();
    glfwSetErrorCallback(nullptr);
    EXPECT_EQ(late_errors, 0);
}

TEST_F(WindowShell, ACreatorThatThrowsLeavesNothingOpen) {
    const auto failing = [](WindowContext&) -> std::unique_ptr<WindowApp> { throw std::runtime_error("no app"); };
    EXPECT_THROW(run_window(test_options(), failing, close_after(1)), std::runtime_error);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);

    // Everything was torn down, so a window opens again.
    Seen seen;
    const auto create = [&](WindowContext& context) { return std::make_unique<RecordingApp>(seen, context); };
    EXPECT_EQ(run_test_window(create, close_after(2)), std::nullopt);
    EXPECT_EQ(seen.updates, 2);
}

}  // namespace
}  // namespace torvik::app
