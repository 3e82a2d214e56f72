#pragma once

// Finding a drawn area by its fill colour and clicking in it, for the drawing tests of the
// form and the answer card.

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <optional>

#include "app/palette.h"
#include "support/headless_gui.h"

namespace torvik::testing {

struct Area {
    ImVec2 min{FLT_MAX, FLT_MAX};
    ImVec2 max{-FLT_MAX, -FLT_MAX};
    ImVec2 centre() const { return {(min.x + max.x) / 2.0F, (min.y + max.y) / 2.0F}; }
};

// The box around every vertex of exactly `colour` (any opacity) in the last rendered frame;
// none when nothing was drawn in it.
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

// The same for a fully opaque fill.
inline std::optional<Area> filled_area(app::Rgb fill) { return area_of_colour(IM_COL32(fill.r, fill.g, fill.b, 255)); }

// Moves the pointer to `at`, presses and releases the primary button, a frame each.
template <class Draw>
void click(HeadlessGui& gui, ImVec2 at, Draw&& draw) {
    gui.io().MousePos = at;
    draw();
    gui.io().MouseDown[0] = true;
    draw();
    gui.io().MouseDown[0] = false;
    draw();
}

}  // namespace torvik::testing
