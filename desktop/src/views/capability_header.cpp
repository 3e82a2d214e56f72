/*
 * Draws the header card of a capability page: a muted "model · topic" line and the bold title.
 * When the page has capability data, it adds the framed equation, the purpose and a "Holds when"
 * list of conditions, each preceded by a small gap. The model's name is looked up in the family
 * index and falls back to the model id.
 */
#include "views/capability_header.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "data/family_index.h"
#include "data/model_descriptor.h"
#include "ui/layout.h"
#include "ui/text.h"
#include "views/card.h"
#include "views/equation_view.h"

namespace torvik::views {

namespace {

constexpr float title_size = 24.0F;
constexpr float header_gap = 4.0F;

ui::FrameLook equation_look(const app::Palette& palette) {
    return {.inner = {.left = 14.0F, .right = 14.0F, .top = 10.0F, .bottom = 10.0F},
            .rounding = 8.0F,
            .fill = palette.well,
            .stroke = palette.card_stroke,
            .stroke_width = 1.0F};
}

// The model's display name from the family index, or its id when the index lacks it.
std::string_view model_name(std::string_view model_id) {
    const data::IndexModel* entry = data::find_index_model(data::family_index(), model_id);
    return entry ? std::string_view(entry->display) : model_id;
}

}  // namespace

void capability_header(const app::CapabilityPage& page, const app::Palette& palette) {
    std::string place(model_name(page.model->id));
    place += " · ";
    place += page.topic;
    section_heading(place, palette.muted);
    ui::label(page.title, palette.text, title_size, "bold");
    // A page without capability data shows only the place line and the title.
    if (!page.cap) return;
    const data::CapData& cap = *page.cap;
    // The frame is drawn when there are linear runs or a math tree, and paint_equation chooses
    // which of them to draw.
    if (!cap.eq.empty() || cap.math) {
        ui::space(header_gap);
        const ui::Framed frame(equation_look(palette));
        paint_equation(cap, palette);
    }
    if (!cap.purpose.empty()) {
        ui::space(header_gap);
        ui::label(cap.purpose, palette.text);
    }
    if (!cap.conditions.empty()) {
        ui::space(header_gap);
        section_heading("Holds when", palette.muted);
        for (std::size_t index = 0; index < cap.conditions.size(); ++index) {
            // A condition whose tree is missing or refused passes nullptr, and equation_widget
            // then shows the condition's text.
            equation_widget(palette.text, palette.accent, accepted_condition_tree(cap, index), cap.conditions[index]);
        }
    }
}

}  // namespace torvik::views
