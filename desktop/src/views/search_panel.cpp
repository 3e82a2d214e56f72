#include "views/search_panel.h"

#include <imgui.h>

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "app/page_actions.h"
#include "compute/search_box.h"
#include "ui/layout.h"
#include "ui/widgets.h"
#include "views/search_results.h"

namespace torvik::views {

namespace {

constexpr std::string_view search_hint = "Search this model  (Ctrl+K)";
constexpr std::size_t most_hits = 60;
constexpr float list_gap = 6.0F;

// A press of the key this frame; the toolkit answers once a frame however often it was pressed.
bool pressed(ImGuiKey_ key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); }

}  // namespace

void search_panel(app::AppState& app, const app::Palette& palette) {
    const ui::FieldLook look{.hint = search_hint,
                             .width = ImGui::GetContentRegionAvail().x,
                             .text_colour = palette.text,
                             .hint_colour = palette.muted,
                             .monospace = false,
                             .margins = {.horizontal = 8.0F, .vertical = 5.0F}};
    const ui::FieldEvents events = ui::text_field("search", app.search, look, std::exchange(app.focus_search, false));
    // The field had the keyboard this frame if it still has it, or gave it up in this frame (as
    // Esc and Enter make it do).
    const bool had_keyboard = ImGui::IsItemActive() || ImGui::IsItemDeactivated();
    // Esc makes the toolkit put back the text the field had when it took the keyboard, an edit
    // the user did not make: the text is emptied below instead, and the highlight stays.
    const bool escaped = had_keyboard && pressed(ImGuiKey_Escape);
    if (events.edited && !escaped) app.search_selection = 0;

    const std::vector<compute::SearchHit> hits = compute::search_box(app.search, most_hits);
    if (had_keyboard) {
        if (pressed(ImGuiKey_DownArrow) && app.search_selection + 1 < hits.size()) ++app.search_selection;
        if (pressed(ImGuiKey_UpArrow) && app.search_selection > 0) --app.search_selection;
        if (escaped) app.search.clear();
    }
    if (events.left_with_enter && app.search_selection < hits.size()) {
        const compute::SearchHit& hit = hits[app.search_selection];
        app::resolve_capability(app, hit.model, hit.key, true);
    }

    ui::space(list_gap);
    if (ImGui::BeginChild("search results", ImVec2(0.0F, 0.0F), false, ImGuiWindowFlags_NoSavedSettings)) {
        result_list(app, palette, hits);
    }
    ImGui::EndChild();
}

}  // namespace torvik::views
