/*
 * Draws the compute form of a capability page, top to bottom: a heading, an instruction and the
 * target chooser when the form lets the user choose what to find. The inputs follow in rows of
 * equal columns, then the bar with the Compute and Reset buttons. The target is kept by name in
 * page.request.target. Whichever input it names is left out of the rows and listed only in the
 * chooser. Clicks and Enter only set flags in FormRequests, which the caller acts on. The column
 * count comes from the width read once at the start.
 */
#include "views/procedure_form.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layout.h"
#include "ui/text.h"
#include "ui/widgets.h"
#include "views/form_input.h"

namespace torvik::views {
namespace {

constexpr float heading_size = 17.0F;
// The width each input column needs; form_columns gives one column per full 330.
constexpr float input_column_width = 330.0F;
constexpr int max_input_columns = 3;
constexpr float max_target_width = 460.0F;

// The Compute button looks the same in both themes.
constexpr app::Rgb compute_fill{0xe0, 0x30, 0x6f};
constexpr app::Rgb compute_text{0xff, 0xff, 0xff};

std::string_view instruction(bool choose_target) {
    return choose_target
               ? "Choose the quantity to find, fill in the others (any unit of the right kind), then press Compute."
               : "Fill in the inputs (prefilled with a worked example), then press Compute.";
}

// A drop-down entry reads as the input's name, a dash, then its meaning.
std::string target_entry(const compute::FormField& field) { return field.name + " — " + field.meaning; }

bool is_target(const compute::CapabilityForm& form, const compute::FormField& field) {
    // The target is matched by name, and an unset target matches no input.
    return form.target && *form.target == field.name;
}

// A target that names no input is still shown, as its bare text.
std::string chosen_target_text(const compute::CapabilityForm& form) {
    // An unset or empty target shows empty text in the drop-down.
    if (!form.target || form.target->empty()) return {};
    for (const compute::FormField& field : form.fields) {
        if (field.name == *form.target) return target_entry(field);
    }
    return *form.target;
}

// Every input stays in the list, the current target included.
void target_choice_list(compute::CapabilityForm& form, const app::Palette& palette) {
    for (const compute::FormField& field : form.fields) {
        const bool chosen = is_target(form, field);
        // Choosing the current target again leaves it as it is.
        if (ui::drop_down_entry(target_entry(field), chosen, palette.text) && !chosen) form.target = field.name;
    }
}

void target_chooser(app::CapabilityPage& page, const app::Palette& palette) {
    ui::FlowRow row;
    const float row_width = ImGui::GetContentRegionAvail().x;
    const float label_width = ui::text_width("Find", ui::body_size, "bold");
    row.next(label_width);
    ui::label("Find", palette.text, ui::body_size, "bold");
    // With a row 600 wide, a label 40 wide and spacing of 8, this is 552. The drop-down then gets
    // min(552 - 8, 460) = 460.
    const float after_label = row_width - label_width - ImGui::GetStyle().ItemSpacing.x;
    const float width = std::min(after_label - 8.0F, max_target_width);
    row.next(width);
    if (ui::begin_drop_down(page.key, chosen_target_text(page.request), width, palette.text)) {
        target_choice_list(page.request, palette);
        ui::end_drop_down();
    }
}

// The inputs with a row of their own: all but the quantity to find.
std::vector<std::size_t> shown_inputs(const compute::CapabilityForm& form) {
    std::vector<std::size_t> shown;
    for (std::size_t position = 0; position < form.fields.size(); ++position) {
        // Positions are kept as indices into the full field list. Each input's widget IDs
        // therefore stay the same whichever input is the target.
        if (!is_target(form, form.fields[position])) shown.push_back(position);
    }
    return shown;
}

void input_rows(app::CapabilityPage& page, const app::Palette& palette, const std::optional<std::string>& focus_input,
                int columns, FormRequests& requests) {
    const std::vector<std::size_t> shown = shown_inputs(page.request);
    const auto group_size = static_cast<std::size_t>(columns);
    for (std::size_t first = 0; first < shown.size(); first += group_size) {
        {
            // Each row's ID carries its row number: "inputs 0", "inputs 1" and so on.
            ui::EqualColumns row("inputs " + std::to_string(first / group_size), columns);
            // With 5 shown inputs and 3 columns the rows cover indices 0 to 2 and 3 to 4.
            const std::size_t end = std::min(first + group_size, shown.size());
            for (std::size_t index = first; index < end; ++index) {
                row.column(static_cast<int>(index - first));
                compute::FormField& field = page.request.fields[shown[index]];
                // Only the input whose name equals focus_input takes the focus; an empty optional
                // focuses none.
                form_input(field, shown[index], palette, focus_input == field.name, requests);
            }
        }
        ui::space(4.0F);
    }
}

void compute_bar(bool computing, const app::Palette& palette, FormRequests& requests) {
    ui::FlowRow row;
    const ui::ButtonLook compute_look{
        .text_colour = compute_text, .fill = compute_fill, .family = "bold", .min_width = 110.0F, .min_height = 30.0F};
    row.next(ui::button_width("Compute", compute_look));
    // A click only sets a flag. The button is passed !computing, which Enter in a field does not
    // depend on.
    if (ui::button("Compute", compute_look, !computing)) requests.compute = true;
    ui::hover_text("Enter");

    const ui::ButtonLook reset_look{.text_colour = palette.text, .min_width = 80.0F, .min_height = 30.0F};
    row.next(ui::button_width("Reset", reset_look));
    if (ui::button("Reset", reset_look)) requests.restore = true;
    ui::hover_text("Back to the worked example");

    // The spinner appears only while computing. It is as tall as a frame so that it sits in line
    // with the buttons.
    if (computing) {
        const float side = ImGui::GetFrameHeight();
        row.next(side);
        ui::spinner(side, palette.text);
    }
    constexpr std::string_view offline = "Runs on this computer, offline.";
    row.next(ui::text_width(offline));
    ui::label(offline, palette.muted);
}

}  // namespace

int form_columns(float width) noexcept {
    // A width of 700 gives 2 columns, and 1000 gives 3. A width of 300 gives 0, which the check
    // raises to 1, as it does for NaN.
    const float columns = std::floor(width / input_column_width);
    if (!(columns >= 1.0F)) return 1;  // also a width that is not a number
    return columns >= static_cast<float>(max_input_columns) ? max_input_columns : static_cast<int>(columns);
}

void procedure_form(app::CapabilityPage& page, const app::Palette& palette, const std::optional<std::string>& focus_input,
                    FormRequests& requests) {
    // The width is read before the fixed-width region starts, and both the region and the column
    // count use that same value.
    const float width = ImGui::GetContentRegionAvail().x;
    const ui::FixedWidth region(width);
    ui::label("Compute", palette.text, heading_size, "bold");
    ui::label(instruction(page.request.choose_target), palette.muted, ui::small_size);
    ui::space(6.0F);
    if (page.request.choose_target) {
        target_chooser(page, palette);
        ui::space(4.0F);
    }
    input_rows(page, palette, focus_input, form_columns(width), requests);
    ui::space(6.0F);
    compute_bar(page.computing, palette, requests);
}

}  // namespace torvik::views
