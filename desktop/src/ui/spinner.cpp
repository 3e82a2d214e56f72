/*
 * Draws the busy indicator: a square item holding an arc of three quarters of a circle, turned by
 * the toolkit's clock.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include "ui/colour.h"
#include "ui/widgets.h"

namespace torvik::ui {

namespace {

constexpr float turns_per_second = 1.0F;
constexpr float arc_share = 0.75F;  // of a full circle
constexpr int arc_segments = 24;

}  // namespace

void spinner(float side, app::Rgb colour) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // A window that skips items gets neither layout space nor drawing.
    if (window->SkipItems) return;
    const ImVec2 corner = window->DC.CursorPos;
    const ImRect box(corner, {corner.x + side, corner.y + side});
    ImGui::ItemSize(box.GetSize());
    // The space is reserved first, so a clipped spinner keeps its place but draws nothing.
    if (!ImGui::ItemAdd(box, 0)) return;
    // At least 2 pixels thick; the radius keeps the stroke inside the box: side 32 gives thickness
    // 4, radius 12.
    const float thickness = ImMax(2.0F, side / 8.0F);
    const float radius = side / 2.0F - thickness;
    // One full turn per second of toolkit time.
    const float start = static_cast<float>(ImGui::GetTime()) * turns_per_second * 2.0F * IM_PI;
    ImDrawList& draw_list = *window->DrawList;
    draw_list.PathClear();
    draw_list.PathArcTo(box.GetCenter(), radius, start, start + arc_share * 2.0F * IM_PI, arc_segments);
    draw_list.PathStroke(ImGui::GetColorU32(to_imgui(colour)), 0, thickness);
}

}  // namespace torvik::ui
