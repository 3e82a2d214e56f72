#include "views/page_scroll.h"

#include <imgui.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <variant>

#include "app/page_actions.h"
#include "ui/layout.h"
#include "views/capability_page.h"
#include "views/card.h"
#include "views/model_page.h"
#include "views/question_panels.h"

namespace torvik::views {

namespace {

constexpr float column_margin = 14.0F;
constexpr float widest_column = 1180.0F;
constexpr float page_end_space = 24.0F;

// The panel of a question no model read, above whatever page is shown; choosing one of its
// capabilities puts the panel away and opens that capability computed.
void not_read_card(app::AppState& app, const app::Palette& palette) {
    if (!app.not_read) return;
    std::optional<ChosenCapability> chosen;
    {
        const ui::Framed card(card_look(palette));
        chosen = not_read_panel(*app.not_read, app.ask, palette);
    }
    ui::space(card_gap);
    if (!chosen) return;
    app.not_read.reset();
    app::resolve_capability(app, chosen->first, chosen->second, true);
}

// The page the central panel shows. Whatever the body does to `app.page` happens after it has
// drawn its cards, so nothing here holds on to the page across the call.
void page_body(app::AppState& app, const app::Palette& palette) {
    not_read_card(app, palette);
    if (std::holds_alternative<app::HomePage>(app.page)) {
        model_page(app, palette, valmora::model_entry.id);
    } else if (const auto* shown = std::get_if<app::ModelPage>(&app.page)) {
        model_page(app, palette, shown->model);
    } else {
        capability_page(app, palette);
    }
    ui::space(page_end_space);
}

}  // namespace

PageColumn page_column(float available_width) noexcept {
    const float width = std::min(available_width - column_margin, widest_column);
    return {std::max((available_width - width) * 0.5F, 0.0F), width};
}

void page_scroll(app::AppState& app, const app::Palette& palette) {
    // Sized 0 x 0 the area fills the panel whatever its content; it scrolls up and down only.
    if (ImGui::BeginChild("page scroll", ImVec2(0.0F, 0.0F), false, ImGuiWindowFlags_NoSavedSettings)) {
        if (app.scroll_to_top) {
            app.scroll_to_top = false;
            ImGui::SetScrollY(0.0F);
        }
        const PageColumn column = page_column(ImGui::GetContentRegionAvail().x);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + column.gap);
        // A group keeps every line of the body at the gap, not only the first.
        ImGui::BeginGroup();
        {
            const ui::FixedWidth body(column.width);
            page_body(app, palette);
        }
        ImGui::EndGroup();
    }
    ImGui::EndChild();
}

}  // namespace torvik::views
