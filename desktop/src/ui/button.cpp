/*
 * Draws a toolkit button sized to fit its label in the look's family at the button size,
 * optionally with its own fill whose hover and press shades are derived from it. Colours and the
 * font are pushed in nested scopes, so they are popped before EndDisabled. The label is logged on
 * every call, enabled or not. button_width measures the same extent, so a row can be laid out
 * before it is drawn.
 */
#include <algorithm>
#include <string>

#include <imgui.h>

#include "ui/colour.h"
#include "ui/sized_font.h"
#include "ui/text_log.h"
#include "ui/widgets.h"

namespace torvik::ui {

namespace {

ImVec2 button_extent(std::string_view text, const ButtonLook& look, const SizedFont& font) {
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    return {std::max(look.min_width, font.width(text) + 2.0F * padding.x),
            std::max(look.min_height, font.size + 2.0F * padding.y)};
}

// Towards white on a dark fill and towards black on a light one, so that the pointer over it
// and a press show on either.
ImVec4 shade(ImVec4 fill, float amount) {
    // Standard luma weights: pure blue (0, 0, 1) gives 0.114, below 0.5, so it is shaded towards
    // white.
    const float luminance = 0.299F * fill.x + 0.587F * fill.y + 0.114F * fill.z;
    const float target = luminance < 0.5F ? 1.0F : 0.0F;
    return {fill.x + (target - fill.x) * amount, fill.y + (target - fill.y) * amount,
            fill.z + (target - fill.z) * amount, fill.w};
}

// The fill's three states while a button is drawn.
class ButtonFill {
public:
    // Records how many colours were pushed, so the destructor pops exactly those three, or none
    // without a fill.
    explicit ButtonFill(const std::optional<app::Rgb>& fill) : pushed_(fill.has_value() ? 3 : 0) {
        if (!fill) return;
        const ImVec4 base = to_imgui(*fill);
        ImGui::PushStyleColor(ImGuiCol_Button, base);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, shade(base, 0.12F));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, shade(base, 0.24F));
    }
    ButtonFill(const ButtonFill&) = delete;
    ButtonFill& operator=(const ButtonFill&) = delete;
    ~ButtonFill() { ImGui::PopStyleColor(pushed_); }

private:
    int pushed_;
};

}  // namespace

bool button(std::string_view text, const ButtonLook& look, bool enabled) {
    log_text(text, look.text_colour, button_size);
    const SizedFont font = sized_font(look.family, button_size);
    const ImVec2 size = button_extent(text, look, font);
    ImGui::BeginDisabled(!enabled);
    bool clicked = false;
    {
        const CurrentFont current(font);
        const ButtonFill fill(look.fill);
        ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(look.text_colour));
        // Copied into a std::string because a string_view need not end in a null.
        clicked = ImGui::Button(std::string(text).c_str(), size);
        ImGui::PopStyleColor();
    }
    ImGui::EndDisabled();
    // A disabled button never reports a click, whatever the toolkit returned.
    return clicked && enabled;
}

float button_width(std::string_view text, const ButtonLook& look) {
    return button_extent(text, look, sized_font(look.family, button_size)).x;
}

}  // namespace torvik::ui
