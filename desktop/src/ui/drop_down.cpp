/*
 * Wraps the toolkit's combo box. begin_drop_down opens it under a hidden label, each
 * drop_down_entry adds one choice, and end_drop_down closes it, to be called only when begin
 * returned true.
 */
#include <string>

#include <imgui.h>

#include "ui/colour.h"
#include "ui/text_log.h"
#include "ui/widgets.h"

namespace torvik::ui {

bool begin_drop_down(std::string_view id, std::string_view selected, float width, app::Rgb text_colour) {
    log_text(selected, text_colour, ImGui::GetFontSize());
    // "##" hides the label while id still serves as the widget's identity.
    const std::string label = "##" + std::string(id);
    ImGui::SetNextItemWidth(width);
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(text_colour));
    const bool open = ImGui::BeginCombo(label.c_str(), std::string(selected).c_str());
    ImGui::PopStyleColor();
    return open;
}

bool drop_down_entry(std::string_view text, bool selected, app::Rgb text_colour) {
    log_text(text, text_colour, ImGui::GetFontSize());
    ImGui::PushStyleColor(ImGuiCol_Text, to_imgui(text_colour));
    const bool chosen = ImGui::Selectable(std::string(text).c_str(), selected);
    ImGui::PopStyleColor();
    // Focus lands on the selected entry when the list opens.
    if (selected) ImGui::SetItemDefaultFocus();
    return chosen;
}

void end_drop_down() { ImGui::EndCombo(); }

}  // namespace torvik::ui
