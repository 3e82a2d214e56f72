#include "typeset/headless_fonts.h"

#include <imgui.h>

#include "app/fonts.h"

namespace torvik::typeset {

HeadlessFonts::HeadlessFonts() : previous_(ImGui::GetCurrentContext()), context_(ImGui::CreateContext()) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of this context is ever written to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // A frame needs a display and a time step, though nothing is shown.
    io.DisplaySize = {800.0F, 600.0F};
    io.DeltaTime = 1.0F / 60.0F;
    app::install_fonts(*context_);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    ImGui::NewFrame();
    fonts_ = math_fonts(*context_);
}

HeadlessFonts::~HeadlessFonts() {
    ImGui::SetCurrentContext(context_);
    ImGui::EndFrame();
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous_);
}

}  // namespace torvik::typeset
