#include <imgui.h>
#include <imgui_internal.h>

#include "ui/layout.h"

namespace torvik::ui {

FlowRow::FlowRow() {
    const ImGuiWindow& window = *ImGui::GetCurrentWindow();
    right_ = window.DC.CursorPos.x + ImGui::GetContentRegionAvail().x;
}

FlowRow::~FlowRow() = default;

void FlowRow::next(float item_width) {
    if (first_) {
        first_ = false;
        return;
    }
    // Where the item would start beside the one before: the end of that one plus the spacing.
    const ImGuiWindow& window = *ImGui::GetCurrentWindow();
    if (window.DC.CursorPosPrevLine.x + ImGui::GetStyle().ItemSpacing.x + item_width <= right_) ImGui::SameLine();
}

}  // namespace torvik::ui
