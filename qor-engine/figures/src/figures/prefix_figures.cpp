/*
 * Charts how the headline output changes as text inputs are cut down to their prefixes.
 * prefix_figure finds the text inputs: with exactly two it fills a heat-map grid over pairs of
 * prefixes, and otherwise draws a line over prefix lengths of the first. Each point other than the
 * full input is a fresh evaluation taken from the shared EvaluationBudget, so the grid side and
 * the number of line points are sized from the evaluations left. The full input reads the answer
 * already in the context. Either chart gives nothing when too few points answer.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "figures/figure_texts.h"
#include "figures/headline_values.h"
#include "figures/heat_map.h"
#include "figures/line_chart.h"
#include "figures/outputs.h"
#include "figures/spread_points.h"
#include "figures/text_figures.h"
#include "figures/text_prefixes.h"
#include "num/float_text.h"
#include "text/char_vec.h"
#include "text/text_helpers.h"

namespace qor::figures {
namespace {

// The grid has at most 10 by 10 cells and at least 3 by 3, and needs 4 answered cells to be drawn.
constexpr std::size_t most_grid_side = 10;
constexpr std::size_t least_grid_side = 3;
constexpr std::size_t least_grid_answers = 4;
// The line has at most 40 prefix lengths and needs 3 answered points.
constexpr std::size_t most_line_points = 40;
constexpr std::size_t least_line_answers = 3;
// Titles cut the subject to 50 characters; numbers in captions show 4 significant digits.
constexpr std::size_t subject_characters = 50;
constexpr unsigned value_digits = 4;

// A text input cut into characters, so that its prefixes end on character boundaries.
struct PrefixedText {
    std::string name;
    // The text as code points, so a prefix never splits a multi-byte character.
    std::vector<char32_t> characters;

    // Lengths beyond the text are clamped, so prefix(size) and anything larger give the whole
    // text.
    std::string prefix(std::size_t length) const {
        return text::from_char_vec(std::span(characters).first(std::min(length, characters.size())));
    }
};

PrefixedText prefixed(TextInput input) { return {std::move(input.name), text::to_char_vec(input.text)}; }

std::vector<PrefixedText> text_inputs(const FigureContext& context) {
    // next_text_input is called until it yields nothing, collecting the text inputs in the walk's
    // order.
    TextInputWalk walk{context.inputs, context.specs, context.inputs.size()};
    std::vector<PrefixedText> found;
    while (std::optional<TextInput> input = next_text_input(walk)) found.push_back(prefixed(std::move(*input)));
    return found;
}

std::optional<FigureContent> prefix_grid(const FigureContext& context, EvaluationBudget& budget,
                                         const PrefixedText& a, const PrefixedText& b) {
    // The side is taken from the square root of the evaluations left, so a side-by-side grid is
    // sized to the budget; too small a budget gives no grid.
    const std::size_t side = whole_square_root(remaining_evaluations(budget));
    if (side < least_grid_side) return std::nullopt;
    const std::size_t na = a.characters.size();
    const std::size_t nb = b.characters.size();
    // Row and column prefix lengths are spread over each text, capped at 10 each.
    const std::vector<std::size_t> row_lengths = spread_integer_points(na, std::min(side, most_grid_side));
    const std::vector<std::size_t> column_lengths = spread_integer_points(nb, std::min(side, most_grid_side));

    // The headline is the first selector; prefix_figure has already checked that one exists.
    const OutputSelector& headline = context.selectors.front();
    // Unanswered cells carry NaN into the heat map.
    const double no_value = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::vector<double>> cells;
    std::size_t answered = 0;
    for (const std::size_t i : row_lengths) {
        std::vector<double>& row = cells.emplace_back();
        for (const std::size_t j : column_lengths) {
            std::optional<double> value;
            // The full-length pair reuses the context's answer and costs no evaluation.
            if (i == na && j == nb) {
                value = output_number(context.outputs, headline);
            } else {
                // Both text inputs are replaced in a copy of the inputs; the other inputs stay as
                // entered.
                const std::vector<coerce::InputEntry> inputs =
                    with_input(with_input(context.inputs, a.name, a.prefix(i)), b.name, b.prefix(j));
                value = evaluated_output_number(budget, inputs, headline);
            }
            answered += value ? 1 : 0;
            row.push_back(value.value_or(no_value));
        }
    }
    if (answered < least_grid_answers) return std::nullopt;

    const std::string subject = text_before_parenthesis(selector_caption(context.outputs, headline));
    FigureContent figure;
    figure.body = heat_map(cells, prefix_labels_rows(row_lengths, a.characters),
                           prefix_labels_columns(column_lengths, b.characters), context.summary);
    figure.title =
        text::truncate_text(subject, subject_characters) + " for the prefixes of " + a.name + " and " + b.name;
    figure.caption = "Each cell: " + decapitalize(subject) + " for the first letters of " + a.name +
                     " (row, its last letters shown) and of " + b.name +
                     " (column); the bottom-right cell is your full input.";
    return figure;
}

std::optional<FigureContent> prefix_line(const FigureContext& context, EvaluationBudget& budget,
                                         const PrefixedText& a) {
    const std::size_t n = a.characters.size();
    // The number of lengths is capped by both the evaluations left and 40; the full-length point
    // needs no evaluation.
    const std::uint64_t remaining = remaining_evaluations(budget);
    const std::vector<std::size_t> lengths =
        spread_integer_points(n, static_cast<std::size_t>(std::min<std::uint64_t>(remaining, most_line_points)));

    const OutputSelector& headline = context.selectors.front();
    const std::optional<double> current = output_number(context.outputs, headline);
    std::vector<std::optional<double>> values;
    values.reserve(lengths.size());
    for (const std::size_t i : lengths) {
        values.push_back(i == n ? current
                                : evaluated_output_number(budget, with_input(context.inputs, a.name, a.prefix(i)),
                                                          headline));
    }
    const auto answered = static_cast<std::size_t>(std::ranges::count_if(values, [](const auto& v) { return v.has_value(); }));
    // Besides three answers and values_spread, the full input's own value must exist, since it is
    // marked on the chart and named in the caption.
    if (answered < least_line_answers || !values_spread(values) || !current) return std::nullopt;

    LineSeries series;
    series.points.reserve(lengths.size());
    // Unanswered lengths become empty points, so the line shows gaps there.
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        if (values[k]) {
            series.points.emplace_back(PointXY{static_cast<double>(lengths[k]), *values[k]});
        } else {
            series.points.emplace_back(std::nullopt);
        }
    }
    const std::string shown = selector_caption(context.outputs, headline);
    const std::string subject = text_before_parenthesis(shown);
    FigureContent figure;
    // The x axis runs from length 1 to the full length n, with the full input marked at (n,
    // current).
    figure.body = line_chart(std::span(&series, 1), {}, 1.0, static_cast<double>(n), "Length of the prefix of " + a.name,
                             shown, PointXY{static_cast<double>(n), *current}, "your full input", context.summary,
                             false, false);
    figure.title = text::truncate_text(subject, subject_characters) + " for growing prefixes of " + a.name;
    figure.caption = text::capitalize_first(subject) + " for the first 1, 2, ... letters of " + a.name +
                     "; the last point is your full input (" + selector_label(headline) + " = " +
                     num::format_significant(*current, value_digits) + ").";
    return figure;
}

}  // namespace

std::optional<FigureContent> prefix_figure(const FigureContext& context, EvaluationBudget& budget) {
    // Without a selector there is no headline to chart.
    if (context.selectors.empty()) return std::nullopt;
    const std::vector<PrefixedText> texts = text_inputs(context);
    if (texts.empty()) return std::nullopt;
    // Exactly two texts give the grid, and if the grid fails no line is tried; one text, or three
    // or more, give a line over the first.
    if (texts.size() == 2) return prefix_grid(context, budget, texts[0], texts[1]);
    return prefix_line(context, budget, texts.front());
}

}  // namespace qor::figures
