#pragma once

// For the side panel's drawing tests: the items down a line of the list the panel draws.

#include <imgui.h>

#include <imgui_internal.h>

#include <optional>
#include <vector>

#include "support/headless_gui.h"
#include "views/click_support.h"

namespace torvik::testing {

// Moves the pointer down the vertical line at `x` in steps of 2 and returns the middle of each
// stretch over one item, top to bottom, telling apart items that touch.
template <class Draw>
std::vector<ImVec2> items_down(HeadlessGui& gui, float x, float top, float bottom, Draw&& draw) {
    std::vector<ImVec2> found;
    ImGuiID over = 0;
    float start = top;
    for (float y = top; y <= bottom + 2.0F; y += 2.0F) {
        gui.io().MousePos = {x, y};
        draw();
        const ImGuiID now = y <= bottom ? ImGui::GetCurrentContext()->HoveredId : 0;
        if (now == over) continue;
        if (over != 0) found.push_back({x, (start + y - 2.0F) * 0.5F});
        over = now;
        start = y;
    }
    return found;
}

}  // namespace torvik::testing
