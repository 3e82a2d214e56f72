/*
 * Draws the page of one model from the family index: a summary card, then a grid of topic cards
 * with a link for each capability. A clicked capability key is carried as an optional string from
 * topic_card up through topic_grid. model_page acts on it with resolve_capability only after every
 * card is drawn. topic_columns sets the grid's width, and the same count is used for every row of
 * a page.
 */
#include "views/model_page.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "app/page_actions.h"
#include "data/family_index.h"
#include "ui/layout.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "views/card.h"

namespace torvik::views {

namespace {

// The width each topic column needs; topic_columns gives one column per full 360.
constexpr float topic_width = 360.0F;
constexpr int most_topic_columns = 3;
constexpr float display_name_size = 26.0F;
constexpr float topic_name_size = 15.0F;
constexpr float topic_row_gap = 6.0F;

// For topics with 3 and 4 capabilities the line reads "7 capabilities in 2 topics · version "
// followed by the model's version.
std::string summary_line(const data::IndexModel& model) {
    std::size_t capabilities = 0;
    for (const data::IndexTopic& topic : model.topics) capabilities += topic.caps.size();
    return std::to_string(capabilities) + " capabilities in " + std::to_string(model.topics.size()) +
           " topics · version " + model.version;
}

void summary_card(const data::IndexModel& model, const app::Palette& palette) {
    {
        const ui::Framed card(card_look(palette));
        section_heading(model.field, palette.muted);
        ui::label(model.display, palette.text, display_name_size, "bold");
        ui::label(model.summary, palette.muted);
        ui::label(summary_line(model), palette.accent);
    }
    // The gap comes after the card's block has closed, so it falls outside the frame.
    ui::space(card_gap);
}

// One topic's card; the key of a clicked capability is left in `clicked`.
void topic_card(const data::IndexTopic& topic, const app::Palette& palette, std::optional<std::string>& clicked) {
    const ui::Framed card(card_look(palette));
    ui::label(topic.name, palette.text, topic_name_size, "bold");
    ui::space(2.0F);
    for (std::size_t i = 0; i < topic.caps.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        // Only one key is kept: a later link clicked in the same frame would replace an earlier
        // one.
        if (ui::link(topic.caps[i].title, palette.accent)) clicked = topic.caps[i].key;
        ImGui::PopID();
    }
}

// The topics `columns` at a time, each group one row of equal columns.
void topic_grid(std::span<const data::IndexTopic> topics, const app::Palette& palette,
                std::optional<std::string>& clicked) {
    const int columns = topic_columns(ImGui::GetContentRegionAvail().x);
    const auto per_row = static_cast<std::size_t>(columns);
    for (std::size_t first = 0; first < topics.size(); first += per_row) {
        // The last row may hold fewer topics than columns; its remaining columns stay empty.
        const std::size_t count = std::min(per_row, topics.size() - first);
        // The row's first index and, nested inside it, the column index keep every row's "topics"
        // columns and each card's links apart.
        ImGui::PushID(static_cast<int>(first));
        {
            // The columns live in their own block, so the row is closed before the ID is popped
            // and the gap is added.
            ui::EqualColumns row("topics", columns);
            for (std::size_t i = 0; i < count; ++i) {
                row.column(static_cast<int>(i));
                ImGui::PushID(static_cast<int>(i));
                topic_card(topics[first + i], palette, clicked);
                ImGui::PopID();
            }
        }
        ImGui::PopID();
        ui::space(topic_row_gap);
    }
}

}  // namespace

int topic_columns(float width) noexcept {
    // A width of 800 gives floor(2.22) = 2 columns, and 1500 gives 4, which is capped at 3. A
    // width of 200 gives 0 and so 1, and NaN fails the check below and also gives 1.
    const float quotient = std::floor(width / topic_width);
    if (!(quotient >= 1.0F)) return 1;  // also a width that is not a number
    return quotient >= most_topic_columns ? most_topic_columns : static_cast<int>(quotient);
}

void model_page(app::AppState& app, const app::Palette& palette, std::string_view model) {
    const data::IndexModel* entry = data::find_index_model(data::family_index(), model);
    // A name missing from the index draws nothing and opens nothing.
    if (!entry) return;
    summary_card(*entry, palette);
    std::optional<std::string> clicked;
    topic_grid(entry->topics, palette, clicked);
    // Opening the capability replaces the page that `model` may belong to: nothing of it is
    // used after this.
    if (clicked) app::resolve_capability(app, entry->id, *clicked, true);
}

}  // namespace torvik::views
