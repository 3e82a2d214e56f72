// Drawing a figure: npv's first figure at the screen's scale and the self-test's, the first
// drawing of a process and of a new thread, and the straight-alpha conversion against a copy
// of the same bytes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/capability_form.h"
#include "compute/desktop_services.h"
#include "compute/straight_alpha.h"
#include "figures/figure_request.h"
#include "figures/plan_figures.h"
#include "json/json.h"
#include "lib/model.h"
#include "platform/spawn_thread.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A copy of this program started with this variable set runs one benchmark only: it draws
// the document on its standard input once, writes how many nanoseconds that first drawing
// took on descriptor 3 and ends. Everything else in the copy is initialised, nothing drawn.
constexpr const char* first_render_variable = "TORVIK_BENCH_FIRST_RENDER";
constexpr int first_render_answer_fd = 3;

std::string read_all(int fd) {
    std::string text;
    char buffer[65536];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    return text;
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void draw_first_and_report(benchmark::State& state) {
    const std::string svg = read_all(STDIN_FILENO);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool drawn = torvik::compute::render_svg(svg, false, 2.0f) != nullptr;
        const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        write_all(first_render_answer_fd, drawn ? std::to_string(took) : std::string("not drawn"));
        std::_Exit(0);
    }
}

[[maybe_unused]] const bool first_render_copy = [] {
    if (std::getenv(first_render_variable) == nullptr) return false;
    benchmark::RegisterBenchmark("first_render_copy", draw_first_and_report)->Iterations(1);
    return true;
}();

// npv's first figure as the planner draws it for the worked example's solved request; empty
// when there is none.
const std::string& npv_first_figure() {
    static const std::string svg = [] {
        const std::optional<torvik::compute::CapabilityForm> form = torvik::compute::capability_form("npv");
        if (!form) return std::string();
        const torvik::compute::ComputeResult result = torvik::compute::run_computation(valmora::model_entry, *form);
        const auto request = qor::json::parse_json(result.request);
        if (!result.solved || !request) return std::string();
        const qor::figures::FigurePlan plan = qor::figures::plan_figures(
            valmora::pack_model(), qor::figures::read_figure_request(*request), std::nullopt, qor::figures::steady_clock());
        return plan.figures.empty() ? std::string() : plan.figures.front().svg;
    }();
    return svg;
}

const std::string* figure_or_skip(benchmark::State& state) {
    const std::string& svg = npv_first_figure();
    if (svg.empty()) {
        state.SkipWithError("npv's worked example has no figure");
        return nullptr;
    }
    return &svg;
}

void BM_RenderSvgNpvFirstFigure(benchmark::State& state) {
    const std::string* svg = figure_or_skip(state);
    if (!svg) return;
    const float scale = static_cast<float>(state.range(0)) / 10.0f;
    std::shared_ptr<const torvik::compute::FigureRaster> raster;
    for (auto _ : state) {
        raster = torvik::compute::render_svg(*svg, false, scale);
        benchmark::DoNotOptimize(raster);
    }
    if (!raster) state.SkipWithError("npv's first figure is not drawn");
    state.counters["width"] = raster ? raster->width : 0;
    state.counters["height"] = raster ? raster->height : 0;
}
// The argument is the scale in tenths: 2.0 on screen, 1.0 in the self-test.
BENCHMARK(BM_RenderSvgNpvFirstFigure)
    ->Arg(20)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Starts a copy of this program that draws `svg` as its first drawing; the time that drawing
// took, measured inside the copy.
std::optional<double> first_render_in_new_process(const std::string& svg) {
    int to_child[2];
    int from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0) return std::nullopt;
    if (pipe2(from_child, O_CLOEXEC) != 0) {
        close(to_child[0]);
        close(to_child[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], first_render_answer_fd);
    // The copy's own benchmark report is not wanted.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable) environment.push_back(*variable);
    std::string marker = std::string(first_render_variable) + "=1";
    environment.push_back(marker.data());
    environment.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char filter[] = "--benchmark_filter=^first_render_copy/";
    char* arguments[] = {program, filter, nullptr};
    pid_t child = 0;
    const bool started = posix_spawn(&child, program, &actions, nullptr, arguments, environment.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    std::string answer;
    if (started) {
        write_all(to_child[1], svg);
        close(to_child[1]);
        answer = read_all(from_child[0]);
        int status = 0;
        waitpid(child, &status, 0);
    } else {
        close(to_child[1]);
    }
    close(from_child[0]);
    char* end = nullptr;
    const double nanoseconds = std::strtod(answer.c_str(), &end);
    if (answer.empty() || *end != '\0') return std::nullopt;
    return nanoseconds / 1e9;
}

// The first drawing of a process at scale 2.0: the font configuration built, the libraries'
// own first use and the first text layout. Each repetition is a new process.
void BM_RenderSvgFirstOfProcess(benchmark::State& state) {
    const std::string* svg = figure_or_skip(state);
    if (!svg) return;
    for (auto _ : state) {
        const std::optional<double> seconds = first_render_in_new_process(*svg);
        if (!seconds) {
            state.SkipWithError("the copy of the program did not draw the figure");
            return;
        }
        state.SetIterationTime(*seconds);
    }
}
BENCHMARK(BM_RenderSvgFirstOfProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The first drawing on a new worker thread of a process that has drawn before: the thread's own
// text layout set-up.
void BM_RenderSvgFirstOnNewThread(benchmark::State& state) {
    const std::string* svg = figure_or_skip(state);
    if (!svg) return;
    benchmark::DoNotOptimize(torvik::compute::render_svg(*svg, false, 2.0f));
    for (auto _ : state) {
        double seconds = 0;
        std::optional<torvik::platform::JoinableThread> worker = torvik::platform::spawn_joinable([&] {
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(torvik::compute::render_svg(*svg, false, 2.0f));
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        });
        if (!worker) {
            state.SkipWithError("no thread");
            return;
        }
        worker->join();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_RenderSvgFirstOnNewThread)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A screen figure's worth of premultiplied pixels, every alpha from 0 to 255 in turn, each
// colour no brighter than its alpha allows.
std::vector<std::uint32_t> premultiplied_pixels() {
    std::vector<std::uint32_t> argb(1040 * 680);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint32_t alpha = (i * 7) % 256;
        const std::uint32_t red = alpha * 3 / 4;
        const std::uint32_t green = alpha / 2;
        const std::uint32_t blue = (i % (alpha + 1));
        argb[i] = alpha << 24 | red << 16 | green << 8 | blue;
    }
    return argb;
}

// Each iteration copies the renderer's bytes back in first (the conversion works in place),
// so the figure to compare with the copy alone is the difference.
void BM_StraightAlphaScreenFigure(benchmark::State& state) {
    const std::vector<std::uint32_t> argb = premultiplied_pixels();
    std::vector<std::uint8_t> pixels(argb.size() * 4);
    for (auto _ : state) {
        std::memcpy(pixels.data(), argb.data(), pixels.size());
        torvik::compute::straighten_premultiplied_argb(pixels);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StraightAlphaScreenFigure)->Unit(benchmark::kMicrosecond);

// The yardstick: a plain copy of the same bytes.
void BM_CopyScreenFigure(benchmark::State& state) {
    const std::vector<std::uint32_t> argb = premultiplied_pixels();
    std::vector<std::uint8_t> rgba(argb.size() * 4);
    for (auto _ : state) {
        std::memcpy(rgba.data(), argb.data(), rgba.size());
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyScreenFigure)->Unit(benchmark::kMicrosecond);

}  // namespace
