#include "views/capability_header.h"

#include <string>
#include <string_view>
#include <vector>

#include "data/family_index.h"
#include "data/model_descriptor.h"
#include "json/json.h"
#include "ui/layout.h"
#include "ui/text.h"
#include "views/card.h"

namespace torvik::views {

namespace {

constexpr float title_size = 24.0F;
constexpr float header_gap = 4.0F;
constexpr float script_scale = 0.75F;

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

// The linear equation as text: raised and lowered runs smaller than the rest.
void equation_runs(const std::vector<data::EquationRun>& eq, const app::Palette& palette) {
    std::vector<ui::TextRun> runs;
    runs.reserve(eq.size());
    for (const data::EquationRun& run : eq) {
        const bool script = run.style == data::EquationRun::superscript || run.style == data::EquationRun::subscript;
        const float size = script ? ui::body_size * script_scale : ui::body_size;
        runs.push_back({.text = run.text, .colour = palette.text, .size = size});
    }
    ui::rich_text(runs);
}

// A condition is a text; any other value is shown in its compact JSON form.
std::string condition_text(const qor::json::JsonValue& condition) {
    return condition.is_string() ? condition.as_string() : qor::json::write_json(condition);
}

void condition_rows(const std::vector<qor::json::JsonValue>& conditions, const app::Palette& palette) {
    for (const qor::json::JsonValue& condition : conditions) {
        ui::FlowRow row;
        const std::string text = condition_text(condition);
        row.next(ui::text_width("•"));
        ui::label("•", palette.accent);
        row.next(ui::text_width(text));
        ui::label(text, palette.text);
    }
}

}  // namespace

void capability_header(const app::CapabilityPage& page, const app::Palette& palette) {
    std::string place(model_name(page.model->id));
    place += " · ";
    place += page.topic;
    section_heading(place, palette.muted);
    ui::label(page.title, palette.text, title_size, "bold");
    if (!page.cap) return;
    const data::CapData& cap = *page.cap;
    if (!cap.eq.empty() || cap.math) {
        ui::space(header_gap);
        const ui::Framed frame(equation_look(palette));
        equation_runs(cap.eq, palette);
    }
    if (!cap.purpose.empty()) {
        ui::space(header_gap);
        ui::label(cap.purpose, palette.text);
    }
    if (!cap.conditions.empty()) {
        ui::space(header_gap);
        section_heading("Holds when", palette.muted);
        condition_rows(cap.conditions, palette);
    }
}

}  // namespace torvik::views
