#pragma once

// Where the available width of the current window ends. The toolkit measures it from two
// right edges: the content region's, and the work rectangle's inside tables.

struct ImGuiWindow;

namespace torvik::ui {

struct RegionRight {
    float content = 0.0F;
    float work = 0.0F;
};

RegionRight region_right(const ImGuiWindow& window);

// Ends the available width at `right`.
void set_region_right(ImGuiWindow& window, float right);

void restore_region_right(ImGuiWindow& window, RegionRight right);

}  // namespace torvik::ui
