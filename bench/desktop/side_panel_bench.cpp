#include <benchmark/benchmark.h>

#include <imgui.h>

#include <string>
#include <utility>

#include "app/app_state.h"
#include "app/fonts.h"
#include "app/palette.h"
#include "compute/search_box.h"
#include "data/family_index.h"
#include "views/search_panel.h"
#include "workers/result_channel.h"

namespace {

using torvik::app::AppState;

// The side panel without a window, at its default width, with the fonts built; computations
// it would start are dropped.
class HeadlessSidePanel {
public:
    HeadlessSidePanel() : gui_(ImGui::CreateContext()), app_(make_app()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(330, 860);
        io.DeltaTime = 1.0F / 60.0F;
        torvik::app::install_fonts(*gui_);
        torvik::app::apply_theme(*gui_, false);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    HeadlessSidePanel(const HeadlessSidePanel&) = delete;
    HeadlessSidePanel& operator=(const HeadlessSidePanel&) = delete;
    ~HeadlessSidePanel() { ImGui::DestroyContext(gui_); }

    AppState& app() { return app_; }

    void frame() {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0.0F, 0.0F});
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("side panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        torvik::views::search_panel(app_, palette_);
        ImGui::End();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    }

private:
    static AppState make_app() {
        auto [sender, receiver] = torvik::workers::make_channel<torvik::workers::ComputeMessage>();
        AppState app(std::move(sender), std::move(receiver), torvik::workers::RepaintHandle(), false);
        app.start_job = [](torvik::workers::ComputeJob) { return true; };
        return app;
    }

    ImGuiContext* gui_;
    AppState app_;
    torvik::app::Palette palette_ = torvik::app::palette(false);
};

// A query that nearly every capability answers, so the list is about as long as the model
// allows (the panel's limit of 60 is above the model's size).
void BM_SidePanelManyHits(benchmark::State& state) {
    HeadlessSidePanel panel;
    panel.app().search = "rate";
    state.counters["hits"] = static_cast<double>(torvik::compute::search_box("rate", 60).size());
    panel.frame();
    for (auto _ : state) panel.frame();
}
BENCHMARK(BM_SidePanelManyHits)->Unit(benchmark::kMicrosecond);

// The overview with every topic's section open: each opened once by a reveal, then kept open.
void BM_SidePanelOverviewOpen(benchmark::State& state) {
    HeadlessSidePanel panel;
    for (const torvik::data::IndexModel& model : torvik::data::family_index()) {
        for (const torvik::data::IndexTopic& topic : model.topics) {
            if (topic.caps.empty()) continue;
            panel.app().reveal_capability = torvik::app::CapabilityRef{model.id, topic.caps.front().key};
            panel.frame();
        }
    }
    for (auto _ : state) panel.frame();
}
BENCHMARK(BM_SidePanelOverviewOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
