// Installing the fonts and building their atlas, as a window's start and the self-test's
// headless context do it once each.

#include <benchmark/benchmark.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/fonts.h"

namespace {

void BM_InstallFonts(benchmark::State& state) {
    int width = 0;
    int height = 0;
    for (auto _ : state) {
        ImGuiContext* gui = ImGui::CreateContext();
        torvik::app::install_fonts(*gui);
        unsigned char* pixels = nullptr;
        gui->IO.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        benchmark::DoNotOptimize(pixels);
        ImGui::DestroyContext(gui);
    }
    state.counters["atlas_width"] = width;
    state.counters["atlas_height"] = height;
}
BENCHMARK(BM_InstallFonts)->Unit(benchmark::kMillisecond);

}  // namespace
