#include "views/top_bar.h"

#include <imgui.h>

#include <algorithm>
#include <string_view>

#include "app/page_actions.h"
#include "text/utf8.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace torvik::views {

namespace {

constexpr std::string_view brand_text = "TORVIK";
constexpr float brand_size = 19.0F;
constexpr float brand_gap = 10.0F;
constexpr std::string_view ask_hint = "Ask in words, e.g. A 3 kg object moves at 4 m/s. What is its kinetic energy?";
constexpr ui::FieldMargins ask_margins{.horizontal = 8.0F, .vertical = 5.0F};
// What the Ask box leaves of the row for the Ask button and the right part.
constexpr float ask_room_right = 190.0F;
constexpr float ask_min_share = 160.0F;
constexpr float ask_button_room = 70.0F;

// The row the bar's items share: its top and height, and its right edge (screen positions).
struct Row {
    float top = 0.0F;
    float height = 0.0F;
    float right = 0.0F;

    // Moves the cursor down so that an item of `item_height` stands in the middle of the row.
    void centre(float item_height) const {
        ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, top + (height - item_height) / 2.0F});
    }
};

// What `ui::button` makes of a default button: its text size and the theme's margins.
float button_height() { return ui::button_size + 2.0F * ImGui::GetStyle().FramePadding.y; }

ui::FieldLook ask_look(const app::Palette& palette, float width) {
    return {.hint = ask_hint,
            .width = width,
            .text_colour = palette.text,
            .hint_colour = palette.muted,
            .monospace = false,
            .margins = ask_margins};
}

// A frameless button: the brand in the accent colour. Going home leaves the question's reading
// behind; the Ask text stays for the user to edit.
void brand(app::AppState& app, const app::Palette& palette, const Row& row) {
    row.centre(ui::line_height(brand_size));
    ui::label(brand_text, palette.accent, brand_size, "bold");
    ui::hover_text("Home");
    if (!ImGui::IsItemClicked()) return;
    app.page = app::HomePage{};
    app.reading.reset();
    app.not_read.reset();
    app.reading_page.reset();
}

void ask_box(app::AppState& app, const app::Palette& palette, const Row& row) {
    const float available = ImGui::GetContentRegionAvail().x;
    const float width = std::max(available - ask_room_right, ask_min_share) - ask_button_room;
    const ui::FieldLook look = ask_look(palette, width);
    row.centre(ui::field_height(look));
    const ui::FieldEvents events = ui::text_field("ask", app.ask, look);

    ImGui::SameLine();
    row.centre(button_height());
    const bool askable = !qor::text::trim_white_space(app.ask).empty();
    const bool clicked = ui::button("Ask", {.text_colour = palette.text}, askable);
    // Enter on a blank box reaches the question reader too, which ignores it.
    if (clicked || events.left_with_enter) app::ask_question(app);
}

// From the right edge leftwards: "About", then the theme button naming the theme it turns to.
void theme_switch(app::AppState& app, const app::Palette& palette, const Row& row) {
    const ui::ButtonLook look{.text_colour = palette.text};
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    float right = row.right;

    const float about_width = ui::button_width("About", look);
    ImGui::SameLine();
    ImGui::SetCursorScreenPos({right - about_width, row.top});
    row.centre(button_height());
    if (ui::button("About", look)) app.about_open = true;
    right -= about_width + spacing;

    const std::string_view theme_label = app.dark ? "☀ Light" : "☾ Dark";
    const float theme_width = ui::button_width(theme_label, look);
    ImGui::SameLine();
    ImGui::SetCursorScreenPos({right - theme_width, row.top});
    row.centre(button_height());
    const bool clicked = ui::button(theme_label, look);
    ui::hover_text("Switch theme");
    if (clicked) switch_theme(app, !app.dark);
}

}  // namespace

void top_bar_row(app::AppState& app, const app::Palette& palette) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float controls = std::max(button_height(), ui::field_height(ask_look(palette, 0.0F)));
    const Row row{.top = start.y,
                  .height = std::max(ui::line_height(brand_size), controls),
                  .right = start.x + ImGui::GetContentRegionAvail().x};
    brand(app, palette, row);
    ImGui::SameLine(0.0F, brand_gap);
    ask_box(app, palette, row);
    theme_switch(app, palette, row);
}

}  // namespace torvik::views
