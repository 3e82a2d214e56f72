#include <benchmark/benchmark.h>

#include <imgui.h>

#include <memory>

#include "app/create_app.h"

namespace {

// One frame of the shell without a window: the GUI's new frame, the application's update and
// the GUI's render into draw lists (no pixels), at the window's size.
void BM_FrameHeadless(benchmark::State& state) {
    ImGuiContext* gui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1320, 860);
    io.DeltaTime = 1.0F / 60.0F;
    torvik::workers::WorkerServices quiet;  // no warm-up work competes with the frames
    quiet.build_model = [] {};
    quiet.search = [](std::string_view, std::size_t) {};
    torvik::app::WindowContext window{nullptr, gui, torvik::workers::RepaintHandle()};
    torvik::app::ShellApp shell(torvik::app::create_app({.theme = "light"}, window, quiet));
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    for (auto _ : state) {
        ImGui::NewFrame();
        shell.update();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData());
    }
    ImGui::DestroyContext(gui);
}
BENCHMARK(BM_FrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
