/*
 * Narrows the current window's right edge to width past the cursor while the guard lives, and
 * restores both saved right edges when it ends, so nested guards must end in reverse order.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include "ui/layout.h"
#include "ui/region_width.h"

namespace torvik::ui {

FixedWidth::FixedWidth(float width) {
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    const RegionRight right = region_right(window);
    content_right_ = right.content;
    work_right_ = right.work;
    set_region_right(window, window.DC.CursorPos.x + width);
}

FixedWidth::~FixedWidth() { restore_region_right(*ImGui::GetCurrentWindow(), {content_right_, work_right_}); }

}  // namespace torvik::ui
