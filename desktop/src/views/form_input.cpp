/*
 * Draws one input of the procedure form: a label row with the input's name and meaning, then an
 * editor chosen by the field's type. Booleans and choices get a drop-down, and every other type
 * gets a text field. A unit field is added beside it when the base unit is something other than
 * empty or "1". Edits go straight into the field's value_entry and unit_entry. Enter in either
 * text field sets requests.compute instead of computing here. Widget IDs join the editor kind, the
 * input's position and its name.
 */
#include "views/form_input.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "ui/layout.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace torvik::views {
namespace {

// The text of the closed drop-down while value_entry is empty: the default entry for optional
// inputs, the choose entry for required ones.
constexpr std::string_view default_entry = "— default —";
constexpr std::string_view choose_entry = "— choose —";
constexpr std::array<std::string_view, 2> boolean_choices{"true", "false"};

// The room kept right of the value editor when there is a unit field. The field itself is 84 wide,
// and the rest goes to spacing.
constexpr float unit_space = 96.0F;
constexpr float editor_gap = 8.0F;
constexpr float min_editor_width = 60.0F;
constexpr float unit_field_width = unit_space - 12.0F;

// A unit of "1" is a pure number: nothing to convert, so no unit field.
bool has_unit(const compute::FormField& field) { return !field.base_unit.empty() && field.base_unit != "1"; }

// Built, for example, as "value 3 x" or "unit 3 x", so an input's value and unit fields never
// share an ID.
std::string widget_id(std::string_view kind, std::size_t position, const compute::FormField& field) {
    return std::string(kind) + " " + std::to_string(position) + " " + field.name;
}

void input_label_row(const compute::FormField& field, const app::Palette& palette) {
    ui::FlowRow row;
    row.next(ui::text_width(field.name, ui::monospace_size, "monospace"));
    ui::label(field.name, palette.accent, ui::monospace_size, "monospace");
    // An optional input named for "mass" shows "mass (optional)".
    const std::string meaning = field.required ? field.meaning : field.meaning + " (optional)";
    row.next(ui::text_width(meaning, ui::small_size));
    ui::label(meaning, palette.muted, ui::small_size);
}

// An optional input may go back to its default, which the empty text stands for.
template <class Choices>
void choice_list(compute::FormField& field, const Choices& choices, const app::Palette& palette) {
    // Only optional inputs list the default entry. It is marked while value_entry is empty, and
    // picking it empties the value again.
    if (!field.required && ui::drop_down_entry(default_entry, field.value_entry.empty(), palette.text)) {
        field.value_entry.clear();
    }
    for (const auto& choice : choices) {
        const bool chosen = field.value_entry == choice;
        // Picking the entry already chosen leaves value_entry as it is.
        if (ui::drop_down_entry(choice, chosen, palette.text) && !chosen) field.value_entry = choice;
    }
}

template <class Choices>
void choice_editor(compute::FormField& field, std::size_t position, const Choices& choices, float width,
                   const app::Palette& palette) {
    // The entered value comes first; an empty one shows the choose text when required and the
    // default text otherwise.
    const std::string_view selected = !field.value_entry.empty() ? std::string_view(field.value_entry)
                                      : field.required         ? choose_entry
                                                               : default_entry;
    if (ui::begin_drop_down(widget_id("choice", position, field), selected, width, palette.text)) {
        choice_list(field, choices, palette);
        ui::end_drop_down();
    }
}

// Example hints exist only for vectors and matrices. A required input of any other type has no
// hint.
std::string_view value_hint(const compute::FormField& field) {
    if (field.type == "vector") return "e.g. 1, 2, 3";
    if (field.type == "matrix") return "e.g. [[1, 2], [3, 4]]";
    return field.required ? std::string_view() : std::string_view("leave empty for the default");
}

// Enter in a field asks for a computation, even while one runs: the newer one supersedes it.
void value_editor(compute::FormField& field, std::size_t position, float width, const app::Palette& palette,
                  bool take_focus, FormRequests& requests) {
    // The drop-downs take no focus request and no Enter.
    if (field.type == "boolean") {
        // A boolean's value_entry holds the text "true" or "false", or nothing for the default.
        choice_editor(field, position, boolean_choices, width, palette);
        return;
    }
    if (field.type == "choice") {
        choice_editor(field, position, field.choices, width, palette);
        return;
    }
    const ui::FieldLook look{
        .hint = value_hint(field), .width = width, .text_colour = palette.text, .hint_colour = palette.muted};
    // take_focus reaches only this value field; drop-downs and unit fields never take the focus.
    if (ui::text_field(widget_id("value", position, field), field.value_entry, look, take_focus).left_with_enter) {
        requests.compute = true;
    }
}

void unit_editor(compute::FormField& field, std::size_t position, const app::Palette& palette, FormRequests& requests) {
    const ui::FieldLook look{.width = unit_field_width, .text_colour = palette.text, .hint_colour = palette.muted};
    // Enter in the unit field asks for a computation just as Enter in the value field does.
    const bool entered = ui::text_field(widget_id("unit", position, field), field.unit_entry, look).left_with_enter;
    ui::hover_text("Unit (any unit of the same kind, e.g. " + field.base_unit + ")");
    if (entered) requests.compute = true;
}

void input_editor(compute::FormField& field, std::size_t position, const app::Palette& palette, bool take_focus,
                  FormRequests& requests) {
    const float unit = has_unit(field) ? unit_space : 0.0F;
    // With 500 available and a unit, the value editor is 500 - 96 - 8 = 396 wide. With 120
    // available the result would be 16, so it is raised to 60.
    const float width = std::max(ImGui::GetContentRegionAvail().x - unit - editor_gap, min_editor_width);
    value_editor(field, position, width, palette, take_focus, requests);
    if (!has_unit(field)) return;
    // The unit field goes on the same line, in the room kept for it.
    ImGui::SameLine();
    unit_editor(field, position, palette, requests);
}

}  // namespace

void form_input(compute::FormField& field, std::size_t position, const app::Palette& palette, bool take_focus,
                FormRequests& requests) {
    input_label_row(field, palette);
    input_editor(field, position, palette, take_focus, requests);
}

}  // namespace torvik::views
