/*
 * Moves the cursor down without adding an item.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include "ui/layout.h"

namespace torvik::ui {

void space(float height) {
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    // When `height` is below the spacing, the cursor moves up.
    window.DC.CursorPos.y += height - ImGui::GetStyle().ItemSpacing.y;
}

}  // namespace torvik::ui
