// From nothing to the first frame on screen and back: the window system, the window and its
// OpenGL context, the GUI and its renderer, the application, one frame, the swap, the close.

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "app/window_shell.h"

// After the others: the X11 headers define macros (None, Bool, Status) that they use as names.
#include <X11/Xlib.h>

namespace {

using torvik::app::WindowApp;
using torvik::app::WindowContext;

// Stands in for the program's application until the bench measures the real one.
class BlankApp final : public WindowApp {
public:
    void update() override {}
    std::array<float, 4> clear_colour() const override { return {0.961F, 0.957F, 0.973F, 1.0F}; }
};

void BM_StartToFirstFrame(benchmark::State& state) {
    // Held for the whole run: a virtual display server resets when its last client leaves,
    // and each iteration would then wait for (or fail during) that reset.
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> keep_display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!keep_display) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    torvik::app::WindowOptions options;
    options.title = "TORVIK bench";
    options.app_id = "torvik-bench";
    options.icon = torvik::app::embedded_window_icon();
    const torvik::app::AppCreator create = [](WindowContext&) { return std::make_unique<BlankApp>(); };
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

}  // namespace
