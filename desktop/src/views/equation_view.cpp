// Drawing the header's equation and conditions: each typeset box in a rectangle of its own,
// painted clipped to it, or the descriptor's text where no tree can be typeset.

#include "views/equation_view.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "typeset/paint_math.h"
#include "ui/layout.h"
#include "ui/text.h"
#include "ui/text_layout.h"
#include "ui/text_log.h"

namespace torvik::views {

namespace {

using qor::json::JsonValue;

constexpr std::string_view bullet = "•";

// Space kept above and below the ink of an equation line and of a condition.
constexpr float equation_line_gap = 2.0F;
constexpr float condition_gap = 1.0F;
// How far ink may stray outside its rectangle before it is cut: a glyph's side bearings, a
// stroke's half width.
constexpr float clip_margin = 2.0F;

// Reserves a rectangle for `box` at the cursor, at most `fit` wide and `gap` higher than the
// ink above and below, and paints the box in it when it can be seen.
void place_formula(const typeset::MathBox& box, float fit, float gap, app::Rgb ink) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    // A width that is not a number takes the whole fit.
    const float width = box.width < fit ? box.width : fit;
    const ImVec2 size(width, box.ascent + box.descent + 2.0F * gap);
    const ImVec2 top_left = window->DC.CursorPos;
    const ImRect rect(top_left, {top_left.x + size.x, top_left.y + size.y});
    ImGui::ItemSize(size, 0.0F);
    if (!ImGui::ItemAdd(rect, 0)) return;
    ImDrawList& painter = *window->DrawList;
    painter.PushClipRect({rect.Min.x - clip_margin, rect.Min.y - clip_margin},
                         {rect.Max.x + clip_margin, rect.Max.y + clip_margin}, true);
    typeset::paint_math_items(painter, {rect.Min.x, rect.Min.y + gap + box.ascent}, box.items, ink);
    painter.PopClipRect();
}

float run_size(const data::EquationRun& run) {
    const bool script = run.style == data::EquationRun::superscript || run.style == data::EquationRun::subscript;
    return script ? equation_script_size : equation_text_size;
}

bool within(std::string_view part, std::string_view whole) {
    const std::less_equal<const char*> not_after;
    return not_after(whole.data(), part.data()) && not_after(part.data() + part.size(), whole.data() + whole.size());
}

// The vertical place of one piece in its line, by the style of the run it was cut from.
float aligned_top(std::uint8_t style, float line_top, float line_bottom, float size) {
    if (style == data::EquationRun::superscript) return line_top;
    if (style == data::EquationRun::subscript) return line_bottom - size;
    return line_top + (line_bottom - line_top - size) * 0.5F;
}

// Within each line, raised runs touch its top, lowered runs its bottom and the others sit in
// its middle, where the layout put them all on one baseline. Pieces come in run order, each cut
// from its run's text, and the pieces of one line share a baseline.
void align_runs(ui::TextLayout& layout, std::span<const data::EquationRun> eq, std::span<const ui::TextRun> runs) {
    std::vector<ui::PlacedText>& pieces = layout.pieces;
    std::vector<std::uint8_t> styles;
    styles.reserve(pieces.size());
    std::size_t run = 0;
    for (const ui::PlacedText& piece : pieces) {
        while (run + 1 < runs.size() && !within(piece.text, runs[run].text)) ++run;
        styles.push_back(eq[run].style);
    }
    for (std::size_t first = 0; first < pieces.size();) {
        std::size_t end = first;
        float top = pieces[first].offset.y;
        float bottom = top;
        for (; end < pieces.size() && pieces[end].baseline == pieces[first].baseline; ++end) {
            top = std::min(top, pieces[end].offset.y);
            bottom = std::max(bottom, pieces[end].offset.y + pieces[end].font.size);
        }
        for (std::size_t index = first; index < end; ++index) {
            ui::PlacedText& piece = pieces[index];
            piece.offset.y = aligned_top(styles[index], top, bottom, piece.font.size);
            piece.baseline = piece.offset.y + piece.font.ascent();
        }
        first = end;
    }
}

// The linear equation as one wrapped text item.
void equation_runs(std::span<const data::EquationRun> eq, app::Rgb colour) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    for (const data::EquationRun& run : eq) {
        if (!run.text.empty()) ui::log_text(run.text, colour, run_size(run));
    }
    const ui::TextLayout layout = equation_text_layout(eq, colour, ImGui::GetContentRegionAvail().x);
    const ImVec2 origin(window->DC.CursorPos.x, window->DC.CursorPos.y + window->DC.CurrLineTextBaseOffset);
    const ImRect rect(origin, {origin.x + layout.size.x, origin.y + layout.size.y});
    ImGui::ItemSize(layout.size, 0.0F);
    if (!ImGui::ItemAdd(rect, 0)) return;
    ui::draw_text_layout(*window->DrawList, layout, origin, false);
}

}  // namespace

ui::TextLayout equation_text_layout(std::span<const data::EquationRun> eq, app::Rgb colour, float wrap_width) {
    std::vector<ui::TextRun> runs;
    runs.reserve(eq.size());
    for (const data::EquationRun& run : eq) runs.push_back({.text = run.text, .colour = colour, .size = run_size(run)});
    ui::TextLayout layout = ui::lay_out_text(runs, wrap_width);
    align_runs(layout, eq, runs);
    return layout;
}

void paint_equation(const data::CapData& cap, const app::Palette& palette) {
    if (const JsonValue* tree = accepted_equation_tree(cap)) {
        const float available = ImGui::GetContentRegionAvail().x;
        const typeset::MathContext context = math_context(*ImGui::GetCurrentContext(), palette.text);
        for (const FittedBox& line : equation_lines(context, *tree, available)) {
            place_formula(line.box, fit_width(available), equation_line_gap, palette.text);
        }
        return;
    }
    equation_runs(cap.eq, palette.text);
}

void equation_widget(app::Rgb text, app::Rgb accent, const JsonValue* tree, const JsonValue& condition) {
    const ImGuiWindow& window = *ImGui::GetCurrentWindow();
    const float row_right = window.DC.CursorPos.x + ImGui::GetContentRegionAvail().x;
    ui::FlowRow row;
    row.next(ui::text_width(bullet));
    ui::label(bullet, accent);
    if (tree == nullptr) {
        const std::string shown = condition_text(condition);
        row.next(ui::text_width(shown));
        ui::label(shown, text);
        return;
    }
    // The width left on the row beside the bullet.
    const float available = row_right - (window.DC.CursorPosPrevLine.x + ImGui::GetStyle().ItemSpacing.x);
    const float fit = fit_width(available);
    const FittedBox fitted = condition_box(math_context(*ImGui::GetCurrentContext(), text), *tree, available);
    row.next(fitted.box.width < fit ? fitted.box.width : fit);
    place_formula(fitted.box, fit, condition_gap, text);
}

}  // namespace torvik::views
