#pragma once

// For the page tests: the application object whose computations are kept, and ways to point
// at what a headless frame drew.

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "support/headless_gui.h"
#include "support/quiet_app.h"
#include "views/click_support.h"

namespace torvik::testing {

// Moves the pointer down the vertical line at `x` in steps of 2 and returns the middle of each
// stretch where `hit` holds after a frame, top to bottom.
template <class Draw, class Hit>
std::vector<ImVec2> stretches_down(HeadlessGui& gui, float x, float top, float bottom, Draw&& draw, Hit&& hit) {
    std::vector<ImVec2> found;
    bool inside = false;
    float start = top;
    for (float y = top; y <= bottom; y += 2.0F) {
        gui.io().MousePos = {x, y};
        draw();
        const bool now = hit();
        if (now && !inside) start = y;
        if (!now && inside) found.push_back({x, (start + y - 2.0F) * 0.5F});
        inside = now;
    }
    return found;
}

// Whether the pointer is over a link (the hand cursor) after the last frame.
inline bool over_link() { return ImGui::GetMouseCursor() == ImGuiMouseCursor_Hand; }

// Whether the pointer is over any item that takes clicks after the last frame.
inline bool over_item() { return ImGui::GetCurrentContext()->HoveredId != 0; }

}  // namespace torvik::testing
