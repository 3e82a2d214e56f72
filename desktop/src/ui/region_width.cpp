/*
 * Reads, moves and restores the two right edges that end a window's available width.
 */
#include "ui/region_width.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace torvik::ui {

RegionRight region_right(const ImGuiWindow& window) { return {window.ContentRegionRect.Max.x, window.WorkRect.Max.x}; }

// Both edges get the same value, so the width ends at `right` in and out of tables.
void set_region_right(ImGuiWindow& window, float right) {
    window.ContentRegionRect.Max.x = right;
    window.WorkRect.Max.x = right;
}

// The two edges are put back one by one, since they may have differed.
void restore_region_right(ImGuiWindow& window, RegionRight right) {
    window.ContentRegionRect.Max.x = right.content;
    window.WorkRect.Max.x = right.work;
}

}  // namespace torvik::ui
