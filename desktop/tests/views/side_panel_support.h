#pragma once

// For the side panel's drawing tests: where the last frame filled with a colour of any
// opacity, and the scroll of the list the panel draws into.

#include <imgui.h>

#include <imgui_internal.h>

#include <optional>
#include <vector>

#include "support/headless_gui.h"
#include "views/click_support.h"

namespace torvik::testing {

// The box around every vertex of exactly `colour` in the last rendered frame.
inline std::optional<Area> area_of_colour(ImU32 colour) {
    const ImDrawData* draw_data = ImGui::GetDrawData();
    Area box;
    bool found = false;
    for (int list = 0; draw_data != nullptr && list < draw_data->CmdListsCount; ++list) {
        for (const ImDrawVert& vertex : draw_data->CmdLists[list]->VtxBuffer) {
            if (vertex.col != colour) continue;
            box.min = {std::min(box.min.x, vertex.pos.x), std::min(box.min.y, vertex.pos.y)};
            box.max = {std::max(box.max.x, vertex.pos.x), std::max(box.max.y, vertex.pos.y)};
            found = true;
        }
    }
    if (!found) return std::nullopt;
    return box;
}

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
