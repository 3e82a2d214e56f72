#include <benchmark/benchmark.h>

#include <imgui.h>

#include <memory>
#include <thread>

#include "app/apply_results.h"
#include "app/create_app.h"
#include "app/page_actions.h"
#include "compute/desktop_services.h"

namespace {

using torvik::app::AppState;
using torvik::app::CapabilityPage;

// The shell's GUI without a window, at the window's size, with the fonts built.
class HeadlessShell {
public:
    explicit HeadlessShell(torvik::app::LaunchOptions options) : gui_(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1320, 860);
        io.DeltaTime = 1.0F / 60.0F;
        torvik::workers::WorkerServices quiet;  // no warm-up work competes with the frames
        quiet.build_model = [] {};
        quiet.search = [](std::string_view, std::size_t) {};
        torvik::app::WindowContext window{nullptr, gui_, torvik::workers::RepaintHandle()};
        shell_.emplace(torvik::app::create_app(std::move(options), window, quiet));
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    HeadlessShell(const HeadlessShell&) = delete;
    HeadlessShell& operator=(const HeadlessShell&) = delete;
    ~HeadlessShell() {
        shell_.reset();
        ImGui::DestroyContext(gui_);
    }

    AppState& app() { return shell_->state(); }

    // One frame: the GUI's new frame, the application's update and the render into draw lists.
    void frame() {
        ImGui::NewFrame();
        shell_->update();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    }

private:
    ImGuiContext* gui_;
    std::optional<torvik::app::ShellApp> shell_;
};

CapabilityPage& shown_page(AppState& app) { return *std::get<std::unique_ptr<CapabilityPage>>(app.page); }

// The home page: the model's summary and its topics.
void BM_FrameHeadless(benchmark::State& state) {
    HeadlessShell shell({.theme = "light"});
    for (auto _ : state) shell.frame();
}
BENCHMARK(BM_FrameHeadless)->Unit(benchmark::kMicrosecond);

// The npv page showing its computed answer.
void BM_FrameNpvAnswer(benchmark::State& state) {
    HeadlessShell shell({.theme = "light"});
    torvik::app::resolve_capability(shell.app(), "valmora", "npv", false);
    CapabilityPage& page = shown_page(shell.app());
    page.result = torvik::compute::run_computation(*page.model, page.request);
    shell.frame();  // the first frame lays out what the next ones reuse
    for (auto _ : state) shell.frame();
}
BENCHMARK(BM_FrameNpvAnswer)->Unit(benchmark::kMicrosecond);

// From asking for a computation to its answer applied to the page: a worker thread started,
// npv computed on it, its message received and applied.
void BM_StartToComputedApplied(benchmark::State& state) {
    HeadlessShell shell({.theme = "light"});
    AppState& app = shell.app();
    torvik::app::resolve_capability(app, "valmora", "npv", false);
    const torvik::app::FigureUploader no_figures = [](std::vector<torvik::compute::RenderedFigure>) {
        return std::vector<torvik::app::FigureTexture>{};
    };
    for (auto _ : state) {
        torvik::app::start_computation(app);
        while (shown_page(app).computing) {
            torvik::app::apply_results(app, no_figures);
            if (shown_page(app).computing) std::this_thread::yield();
        }
    }
}
BENCHMARK(BM_StartToComputedApplied)->Unit(benchmark::kMicrosecond);

}  // namespace
