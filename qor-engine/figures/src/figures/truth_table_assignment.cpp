/*
 * Builds a truth table of one output over every 0/1 assignment to the entries of a text input. The
 * user's own row is taken from the shown answer, and every other row is solved once with the text
 * rewritten for that row. There are 2^n rows for n entries, so the figure is refused up front
 * unless the budget can pay for all rows but one. Up to most_table_variables entries are drawn as
 * a table and more as a Karnaugh map, with the user's row ringed and a caption counting the
 * nonzero results.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure_names.h"
#include "figures/figure_texts.h"
#include "figures/outputs.h"
#include "figures/truth_table_drawing.h"
#include "figures/truth_table_modes.h"
#include "num/float_text.h"
#include "text/join.h"
#include "text/text_helpers.h"

namespace qor::figures {

namespace {

constexpr std::size_t title_names_width = 40;
constexpr std::size_t caption_text_width = 40;

}  // namespace

std::optional<FigureContent> assignment_truth_table(EvaluationBudget& budget, const FigureContext& context,
                                                    const OutputValue& shown, const TextValue& assignment,
                                                    std::span<const AssignmentEntry> entries) {
    const std::size_t n = entries.size();
    // There is no figure for zero entries or for more than max_assignment_entries.
    if (n == 0 || n > max_assignment_entries) return std::nullopt;
    const std::uint64_t rows = std::uint64_t{1} << n;
    // Every row but the user's is solved once; a request that cannot afford them pays nothing.
    if (remaining_evaluations(budget) + 1 < rows) return std::nullopt;

    // This is the row the entered text already is; it is read from the shown answer, not solved.
    const std::uint64_t user_row = assignment_user_row(assignment.text, entries);

    const std::optional<double> user_value = truth_value(context.outputs, shown.symbol);
    // The column holds one value per row, empty until filled; a row whose solve fails stays empty.
    TruthColumn column{shown.symbol, std::vector<std::optional<double>>(rows)};
    // One mutable copy of the inputs is rewritten in place for each row.
    std::vector<coerce::InputEntry> inputs(context.inputs.begin(), context.inputs.end());
    for (std::uint64_t r = 0; r < rows; ++r) {
        if (r == user_row) {
            column.values[r] = user_value;
            continue;
        }
        // The request's inputs with the assignment's text rewritten for this row; one copy of
        // the inputs serves every row.
        const std::string text = assignment_row_text(assignment.text, entries, r);
        for (coerce::InputEntry& input : inputs) {
            // Every input with the assignment's name is replaced, so each solve sees this row's
            // text.
            if (input.name == assignment.name) input.value = coerce::InputValue::text(text);
        }
        column.values[r] = evaluate_truth_value(inputs, shown.symbol, budget);
    }
    const auto present = std::ranges::count_if(column.values, [](const auto& v) { return v.has_value(); });
    // Fewer than 2 values leave nothing worth tabulating.
    if (present < 2) return std::nullopt;
    const auto nonzero = std::ranges::count_if(column.values, [](const auto& v) { return v && *v != 0.0; });

    std::vector<std::string> names;
    names.reserve(n);
    for (const AssignmentEntry& entry : entries) names.push_back(entry.name);
    // Entries up to most_table_variables are drawn as table rows; beyond that a Karnaugh map is
    // drawn.
    const bool table = n <= most_table_variables;

    FigureContent content;
    if (table) {
        // The one column is passed as a span of length one, with the highlight ringing user_row.
        draw_truth_table(content.body, names, std::span(&column, 1), true, user_row, context.summary);
    } else {
        draw_karnaugh_map(content.body, names, column.values, true, user_row, context.summary);
    }
    const std::string joined = text::join(names, ", ");
    content.title = "Truth table: " + shown.symbol + " for every value of " + text::truncate_text(joined, title_names_width);

    const std::string label = text::capitalize_first(text_before_parenthesis(output_label(context.outputs, shown.symbol)));
    const std::string rows_text = std::to_string(rows);
    // For 3 entries the caption speaks of 8 assignments; when the user's own value is missing,
    // nothing follows the "=".
    content.caption = label + " for each of the " + rows_text + " assignments of 0 and 1 to " + joined +
                      (table ? "" : " (cells ordered as a Karnaugh map)") + ", each computed with that assignment as " +
                      assignment.name + " and your other inputs as entered; " + std::to_string(nonzero) + " of " +
                      rows_text + " give a nonzero value. " + (table ? "Ringed row" : "Ringed cell") + ": your " +
                      assignment.name + " (" + text::truncate_text(assignment.text, caption_text_width) + ") gives " +
                      shown.symbol + " = " + (user_value ? num::format_significant(*user_value, 4) : "") + ".";
    return content;
}

}  // namespace qor::figures
