/*
 * Tabulates the procedure over the variables of boolean formulas written in its text inputs. It
 * picks a boolean output, reads up to max_formula_inputs formulas and their shared variables, then
 * probes which words for true and false the procedure accepts. It keeps only the formulas whose
 * falsehood changes the answer. For each kept formula it evaluates a column with the other
 * formulas held true, and usually adds an answer column with every formula substituted; each row
 * is one solve charged to the budget. The result is a table for up to four variables or a Karnaugh
 * map of the last column, with a row ringed when an output names one, plus a title and caption.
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
#include "json/map_find.h"
#include "text/join.h"
#include "text/text_helpers.h"

namespace qor::figures {

namespace {

// Each of the title's two lists, formula names and variables, is passed to truncate_text with this
// width.
constexpr std::size_t title_part_width = 30;

// probe_truth_words tries these in this order, so digits are used whenever the procedure answers
// with them, and words only when digits give no answer.
constexpr TruthWords digit_words{"1", "0"};
constexpr TruthWords word_words{"true", "false"};

// The output tabulated: the primary one when it is a JSON boolean, else the first boolean.
const OutputValue* boolean_output(const FigureContext& context) {
    for (const OutputValue& output : context.outputs) {
        if (output.symbol == context.primary && output.value.is_bool()) return &output;
    }
    for (const OutputValue& output : context.outputs) {
        if (output.value.is_bool()) return &output;
    }
    return nullptr;
}

// The formulas' variables, distinct and in byte order.
std::vector<std::string> all_variables(std::span<const BooleanFormula> formulas) {
    std::vector<std::string> variables;
    for (const BooleanFormula& formula : formulas) {
        variables.insert(variables.end(), formula.reading.variables.begin(), formula.reading.variables.end());
    }
    // Sorting must come before unique, which drops only adjacent repeats: formulas over {b, a} and
    // {a, c} give a, b, c.
    std::ranges::sort(variables);
    const auto repeated = std::ranges::unique(variables);
    variables.erase(repeated.begin(), repeated.end());
    return variables;
}

// The texts the procedure accepts for true and false, learnt by replacing every formula by
// "1" and then by "true"; the value that gives is what "the formulas all hold" answers.
struct Probe {
    TruthWords words;
    double value = 0.0;
};

// Each try is one budgeted solve, so a failed digit try costs an evaluation before the word try.
// The returned value is whatever the answer gives with every formula true; later cells compare
// against it rather than against 1.
std::optional<Probe> probe_truth_words(EvaluationBudget& budget, const FigureContext& context,
                                       std::span<const BooleanFormula> formulas, std::string_view shown) {
    for (const TruthWords words : {digit_words, word_words}) {
        if (const std::optional<double> value =
                evaluate_with_text(context.inputs, formulas, shown, words.true_word, budget)) {
            return Probe{words, *value};
        }
    }
    return std::nullopt;
}

// A row of the answer that the answer itself names: the first output holding an object whose
// 1 to n members are all variables with a truth value (true or a nonzero number sets the
// variable's bit). Such an output names the ring's source.
struct RingRow {
    std::string_view source;
    std::uint64_t row = 0;
};

std::optional<RingRow> ring_row(std::span<const OutputValue> outputs, std::span<const std::string> variables) {
    const std::size_t n = variables.size();
    for (const OutputValue& output : outputs) {
        if (!output.value.is_object()) continue;
        const json::JsonObject& members = output.value.members();
        // An object that is empty, or has more members than there are variables, is passed over.
        if (members.empty() || members.size() > n) continue;
        const bool names_variables = std::ranges::all_of(members, [&](const json::JsonMember& member) {
            return std::ranges::find(variables, member.first) != variables.end();
        });
        if (!names_variables) continue;
        std::uint64_t row = 0;
        bool readable = true;
        // The first variable is the highest bit. With variables a, b, c and {"a": true, "c": 0}, a
        // sets bit 2, c reads as 0 and b, being absent, stays 0, so the row is 4. A member that
        // has no truth value rejects the whole output, and the search moves to the next output.
        for (std::size_t i = 0; i < n && readable; ++i) {
            const std::optional<std::size_t> at = json::json_map_find(output.value, variables[i]);
            if (!at) continue;
            const std::optional<double> value = truth_value(members[*at].second);
            readable = value.has_value();
            if (readable && *value != 0.0) row |= std::uint64_t{1} << (n - 1 - i);
        }
        if (readable) return RingRow{output.symbol, row};
    }
    return std::nullopt;
}

std::string caption_text(const FigureContext& context, const OutputValue& shown, std::span<const BooleanFormula> formulas,
                         std::span<const std::string> variables, std::span<const TruthColumn> columns,
                         bool answer_column, const std::optional<RingRow>& ring) {
    const std::size_t n = variables.size();
    const bool table = n <= most_table_variables;
    const std::string rows = std::to_string(std::uint64_t{1} << n);
    // columns is never empty here, because the caller returns before this if no column has two
    // filled cells. Only present nonzero cells of the last column count as true; missing cells
    // count as neither.
    const auto& last = columns.back().values;
    const std::string true_count =
        std::to_string(std::ranges::count_if(last, [](const auto& v) { return v && *v != 0.0; }));

    std::string caption = "Every assignment of true (1) and false (0) to " + text::join(variables, ", ") + " (" + rows +
                          (table ? " rows" : " cells, ordered as a Karnaugh map") +
                          "), each computed with the variables of " + text::join(formula_names(formulas), " and ") +
                          " replaced by those values. ";
    const std::vector<std::string_view> others = other_names(columns, shown.symbol);
    // This branch covers the lone live formula with no answer column: that formula's column is
    // then the only one, and its wording stands for the answer.
    if (others.size() == 1 && !answer_column) {
        caption += "Column " + std::string(others.front()) + ": the formula's value in that row; " + true_count +
                   " of " + rows + " rows make it true.";
    } else {
        // A map draws only the last column, so the formula columns are named only when a table is
        // drawn.
        if (table && !others.empty()) caption += "Columns " + text::join(others, ", ") + ": each formula's value in that row; ";
        caption += "column " + shown.symbol + " (" + decapitalize(output_label(context.outputs, shown.symbol)) +
                   "): the answer for that row's values alone; " + true_count + " of " + rows + " rows give true.";
    }
    if (ring) {
        caption += " Ringed: " + std::string(ring->source) + " (" +
                   text::join(assignment_texts(variables, bits_msb_first(n, ring->row)), ", ") + ").";
    }
    return caption;
}

}  // namespace

std::optional<FigureContent> formula_truth_table(EvaluationBudget& budget, const FigureContext& context,
                                                 std::span<const TextValue> texts) {
    const OutputValue* shown = boolean_output(context);
    if (!shown) return std::nullopt;
    std::vector<BooleanFormula> formulas;
    std::size_t cursor = 0;
    // next_boolean_formula spends one unit of this on each call, which caps how many formulas are
    // read.
    std::size_t count_left = max_formula_inputs;
    while (std::optional<BooleanFormula> formula = next_boolean_formula(texts, cursor, count_left)) {
        formulas.push_back(std::move(*formula));
    }
    if (formulas.empty()) return std::nullopt;
    const std::vector<std::string> variables = all_variables(formulas);
    const std::size_t n = variables.size();
    if (n > max_formula_variables) return std::nullopt;
    const std::uint64_t rows = std::uint64_t{1} << n;
    // The check reserves one solve for the probe and one per row of the answer column; with less
    // room the figure is abandoned before any solve is spent.
    if (remaining_evaluations(budget) < rows + 1) return std::nullopt;

    const std::optional<Probe> probe = probe_truth_words(budget, context, formulas, shown->symbol);
    if (!probe) return std::nullopt;
    // Every formula input holds the accepted true word. The live test and the formula columns
    // start from this, so the formulas not being varied stay true.
    const std::vector<coerce::InputEntry> base = with_inputs_text(formulas, context.inputs, probe->words.true_word);

    // A formula is live when making it false changes the answer. Each test keeps room for the
    // columns already decided and the answer column before it spends anything.
    std::vector<const BooleanFormula*> live;
    for (const BooleanFormula& formula : formulas) {
        const std::uint64_t left = remaining_evaluations(budget);
        // The -1 is this test's own solve, and (live + 2) x rows covers the columns already kept,
        // this formula's column and the answer column. The max keeps zero from wrapping. With 8
        // rows, one live formula and 24 left, 23 < 24, so the formula is skipped untested.
        if (std::max<std::uint64_t>(left, 1) - 1 < (live.size() + 2) * rows) continue;
        const std::optional<double> value = evaluate_truth_value(
            with_input(base, formula.input_name, probe->words.false_word), shown->symbol, budget);
        // A failed evaluation leaves the formula out, the same as an unchanged answer.
        if (value && !(*value == probe->value)) live.push_back(&formula);
    }

    std::vector<TruthColumn> columns;
    for (const BooleanFormula* formula : live) {
        TruthColumn column{formula->input_name, std::vector<std::optional<double>>(rows)};
        for (std::uint64_t r = 0; r < rows; ++r) {
            const std::string text = substitute_variables(formula->text, formula->reading.occurrences, variables,
                                                          bits_msb_first(n, r), probe->words);
            const std::optional<double> value =
                evaluate_truth_value(with_input(base, formula->input_name, text), shown->symbol, budget);
            // A cell records whether the answer equals the probe value, as 1 or 0, not the raw
            // answer. A failed solve leaves the cell empty.
            if (value) column.values[r] = *value == probe->value ? 1.0 : 0.0;
        }
        columns.push_back(std::move(column));
    }
    // With exactly one formula and that formula live, its column already reads as the answer, so
    // no extra column is added. In every other case, including when no formula is live, the answer
    // column is added.
    const bool answer_column = !(formulas.size() == 1 && live.size() == 1);
    if (answer_column) {
        TruthColumn column{shown->symbol, std::vector<std::optional<double>>(rows)};
        for (std::uint64_t r = 0; r < rows; ++r) {
            const std::vector<std::uint8_t> bits = bits_msb_first(n, r);
            // Unlike the formula columns, this starts from the unchanged inputs and replaces every
            // formula, live or not, with its substituted text. The cell keeps the raw truth value.
            std::vector<coerce::InputEntry> inputs(context.inputs.begin(), context.inputs.end());
            for (const BooleanFormula& formula : formulas) {
                inputs = with_input(inputs, formula.input_name,
                                    substitute_variables(formula.text, formula.reading.occurrences, variables, bits,
                                                         probe->words));
            }
            column.values[r] = evaluate_truth_value(inputs, shown->symbol, budget);
        }
        columns.push_back(std::move(column));
    }
    if (!any_column_with_two_values(columns)) return std::nullopt;

    const std::optional<RingRow> ring = ring_row(context.outputs, variables);
    FigureContent content;
    // A map shows only the last column, which is the answer column or else the lone live formula's
    // column. Without a ring, row 0 is passed with highlighting off.
    if (n <= most_table_variables) {
        draw_truth_table(content.body, variables, columns, ring.has_value(), ring ? ring->row : 0, context.summary);
    } else {
        draw_karnaugh_map(content.body, variables, columns.back().values, ring.has_value(), ring ? ring->row : 0,
                          context.summary);
    }
    content.title = "Truth table of " + text::truncate_text(text::join(formula_names(formulas), " and "), title_part_width) +
                    " over " + text::truncate_text(text::join(variables, ", "), title_part_width);
    content.caption = caption_text(context, *shown, formulas, variables, columns, answer_column, ring);
    return content;
}

}  // namespace qor::figures
