#include <benchmark/benchmark.h>

#include <imgui.h>

#include <cstddef>

#include "app/palette.h"
#include "data/model_descriptor.h"
#include "typeset/headless_fonts.h"
#include "views/equation_view.h"

namespace {

using torvik::data::CapData;

// One frame of a window the width of a capability header's equation frame, in the headless
// context's frame that is open between iterations; `draw` runs inside the window.
template <class Draw>
void header_frame(Draw&& draw) {
    ImGui::EndFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos({0.0F, 0.0F});
    ImGui::SetNextWindowSize({760.0F, 600.0F});
    ImGui::Begin("header", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    draw();
    ImGui::End();
}

// npv's equation typeset, laid out and painted, and its two condition rows (one typeset, one
// text), as the capability header draws them in every frame.
void BM_NpvEquationAndConditions(benchmark::State& state) {
    torvik::typeset::HeadlessFonts fonts;
    const CapData& npv = *torvik::data::model_descriptor(0).find_cap("npv");
    const torvik::app::Palette palette = torvik::app::palette(false);
    const auto draw = [&] {
        torvik::views::paint_equation(npv, palette);
        for (std::size_t index = 0; index < npv.conditions.size(); ++index) {
            torvik::views::equation_widget(palette.text, palette.accent,
                                           torvik::views::accepted_condition_tree(npv, index), npv.conditions[index]);
        }
    };
    int vertices = 0;
    header_frame([&] {
        draw();
        vertices = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    });
    state.counters["vertices"] = vertices;
    for (auto _ : state) header_frame(draw);
}
BENCHMARK(BM_NpvEquationAndConditions)->Unit(benchmark::kMicrosecond);

// The same frame with nothing drawn: what the case above spends outside the header.
void BM_NpvEquationFrameAlone(benchmark::State& state) {
    torvik::typeset::HeadlessFonts fonts;
    for (auto _ : state) header_frame([] {});
}
BENCHMARK(BM_NpvEquationFrameAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
