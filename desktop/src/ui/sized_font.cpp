#include "ui/sized_font.h"

#include <cfloat>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/fonts.h"

namespace torvik::ui {

namespace {

struct StyleMatch {
    std::string_view family;
    float size;
    app::TextStyle style;
};

// The text styles baked at their own size: drawn with these, text is as sharp as it gets.
constexpr StyleMatch style_matches[] = {
    {"proportional", 14.5F, app::TextStyle::body},  {"proportional", 14.0F, app::TextStyle::button},
    {"proportional", 12.0F, app::TextStyle::small}, {"monospace", 14.0F, app::TextStyle::monospace},
    {"bold", 22.0F, app::TextStyle::heading},
};

}  // namespace

float SizedFont::width(std::string_view text) const {
    return font->CalcTextSizeA(size, FLT_MAX, 0.0F, text.data(), text.data() + text.size()).x;
}

float SizedFont::ascent() const { return font->Ascent * size / font->FontSize; }

SizedFont sized_font(std::string_view family, float size) {
    ImGuiContext& gui = *ImGui::GetCurrentContext();
    for (const StyleMatch& match : style_matches) {
        if (match.family == family && match.size == size) {
            if (ImFont* font = app::style_font(gui, match.style)) return {font, size};
        }
    }
    ImFont* font = app::family_font(gui, family);
    if (font == nullptr) font = app::family_font(gui, "proportional");
    // A context without the program's fonts (never the program's own) still draws.
    if (font == nullptr) font = ImGui::GetFont();
    return {font, size};
}

CurrentFont::CurrentFont(const SizedFont& font) {
    ImGui::PushFont(font.font);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    previous_scale_ = window->FontWindowScale;
    ImGui::SetWindowFontScale(font.size / font.font->FontSize);
}

CurrentFont::~CurrentFont() {
    ImGui::SetWindowFontScale(previous_scale_);
    ImGui::PopFont();
}

}  // namespace torvik::ui
