// From nothing to the first frame on screen and back: the window system, the window and its
// OpenGL context, the GUI and its renderer, the application, one frame, the swap, the close.

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "app/create_app.h"
#include "app/window_shell.h"

// After the others: the X11 headers define macros (None, Bool, Status) that they use as names.
#include <X11/Xlib.h>

namespace {

using torvik::app::WindowApp;
using torvik::app::WindowContext;

using DisplayConnection = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// Held for the whole run: a virtual display server resets when its last client leaves, and
// each iteration would then wait for (or fail during) that reset.
DisplayConnection keep_display() { return DisplayConnection(XOpenDisplay(nullptr), XCloseDisplay); }

torvik::app::WindowOptions program_window() {
    torvik::app::WindowOptions options;
    options.title = torvik::app::window_title();
    options.app_id = torvik::app::program_name();
    options.icon = torvik::app::embedded_window_icon();
    return options;
}

// The program's own application, as --theme light creates it: fonts, theme, channel and the
// warm-up thread (the frame waits for neither the model nor the search index).
std::unique_ptr<WindowApp> program_app(WindowContext& window) {
    return std::make_unique<torvik::app::ShellApp>(torvik::app::create_app({.theme = "light"}, window));
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const DisplayConnection display = keep_display();
    if (!display) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const torvik::app::WindowOptions options = program_window();
    const torvik::app::AppCreator create = program_app;
    const torvik::app::FrameObserver close_at_first = [](GLFWwindow* window, std::uint64_t) {
        glfwSetWindowShouldClose(window, GLFW_TRUE);
    };
    for (auto _ : state) {
        if (const auto error = torvik::app::run_window(options, create, close_at_first)) {
            state.SkipWithError(error->c_str());
            return;
        }
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One frame of the open window at 1320 x 860: the GUI's frame, the application's update, the
// render and the swap.
void BM_FrameWithSwap(benchmark::State& state) {
    const DisplayConnection display = keep_display();
    if (!display) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const torvik::app::FrameObserver next_frame = [&state](GLFWwindow* window, std::uint64_t) {
        if (state.KeepRunning()) {
            glfwPostEmptyEvent();
        } else {
            glfwSetWindowShouldClose(window, GLFW_TRUE);
        }
    };
    if (const auto error = torvik::app::run_window(program_window(), program_app, next_frame)) {
        state.SkipWithError(error->c_str());
    }
}
BENCHMARK(BM_FrameWithSwap)->Unit(benchmark::kMillisecond);

}  // namespace
