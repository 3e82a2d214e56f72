#pragma once

// A GUI context without a window for drawing tests: the program's fonts and theme, a built
// font atlas, a fixed display size and a text log of every frame.

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cstdint>
#include <string_view>
#include <utility>

#include "app/fonts.h"
#include "app/palette.h"
#include "ui/text_log.h"

namespace torvik::testing {

class HeadlessGui {
public:
    explicit HeadlessGui(bool dark = false, ImVec2 display = {1320.0F, 860.0F})
        : previous_(ImGui::GetCurrentContext()), context_(ImGui::CreateContext()) {
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = display;
        io.DeltaTime = 1.0F / 60.0F;
        // The keys the GUI names, by the window system's codes, as the window's backend maps them.
        const std::pair<ImGuiKey_, int> named_keys[] = {
            {ImGuiKey_Tab, GLFW_KEY_TAB},         {ImGuiKey_LeftArrow, GLFW_KEY_LEFT}, {ImGuiKey_RightArrow, GLFW_KEY_RIGHT},
            {ImGuiKey_UpArrow, GLFW_KEY_UP},      {ImGuiKey_DownArrow, GLFW_KEY_DOWN}, {ImGuiKey_Home, GLFW_KEY_HOME},
            {ImGuiKey_End, GLFW_KEY_END},         {ImGuiKey_Delete, GLFW_KEY_DELETE},  {ImGuiKey_Backspace, GLFW_KEY_BACKSPACE},
            {ImGuiKey_Enter, GLFW_KEY_ENTER},     {ImGuiKey_Escape, GLFW_KEY_ESCAPE},  {ImGuiKey_KeyPadEnter, GLFW_KEY_KP_ENTER},
            {ImGuiKey_A, GLFW_KEY_A},             {ImGuiKey_C, GLFW_KEY_C},            {ImGuiKey_V, GLFW_KEY_V},
            {ImGuiKey_X, GLFW_KEY_X},             {ImGuiKey_Y, GLFW_KEY_Y},            {ImGuiKey_Z, GLFW_KEY_Z}};
        for (const auto& [named, code] : named_keys) io.KeyMap[named] = code;
        app::install_fonts(*context_);
        app::apply_theme(*context_, dark);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(std::intptr_t{1}));
        ui::attach_text_log(*context_, &log_);
    }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;
    ~HeadlessGui() {
        ImGui::DestroyContext(context_);
        ImGui::SetCurrentContext(previous_ == context_ ? nullptr : previous_);
    }

    ImGuiContext& context() { return *context_; }
    ImGuiIO& io() { return ImGui::GetIO(); }
    const ui::TextLog& log() const { return log_; }

    // One whole frame: `draw` runs between the new frame and the render.
    template <class Draw>
    void frame(Draw&& draw) {
        ImGui::SetCurrentContext(context_);
        log_.clear();
        ImGui::NewFrame();
        std::forward<Draw>(draw)();
        ImGui::Render();
    }

    // One frame whose `draw` runs inside a borderless window of the given content width at the
    // top left of the display.
    template <class Draw>
    void frame_in_window(float width, Draw&& draw) {
        frame([&] {
            ImGui::SetNextWindowPos({0.0F, 0.0F});
            ImGui::SetNextWindowSize({width + 2.0F * ImGui::GetStyle().WindowPadding.x, io().DisplaySize.y});
            ImGui::Begin("test window", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            std::forward<Draw>(draw)();
            ImGui::End();
        });
    }

    // Whether the last frame drew `text` (whole) in `colour`.
    bool drew(std::string_view text, app::Rgb colour) const {
        for (const ui::DrawnText& drawn : log_.texts()) {
            if (drawn.text == text && drawn.colour == colour) return true;
        }
        return false;
    }
    bool drew(std::string_view text) const {
        for (const ui::DrawnText& drawn : log_.texts()) {
            if (drawn.text == text) return true;
        }
        return false;
    }

private:
    ImGuiContext* previous_;
    ImGuiContext* context_;
    ui::TextLog log_;
};

}  // namespace torvik::testing
