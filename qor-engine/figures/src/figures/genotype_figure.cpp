// Genotype inputs drawn two ways: bars over the three genotypes of each gene of the last
// genotype input, and a 3 x 3 grid over the first gene of the first two. Every changed
// genotype is one evaluation charged to the request's budget; the user's own genotypes take
// the answer already held.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/bar_chart.h"
#include "figures/figure_texts.h"
#include "figures/genotype.h"
#include "figures/headline_values.h"
#include "figures/heat_map.h"
#include "figures/outputs.h"
#include "figures/structured_diagrams.h"
#include "num/float_text.h"
#include "text/text_helpers.h"

namespace qor::figures {

namespace {

constexpr std::size_t genotypes_per_gene = 3;
// For each gene, the genotype the user wrote is always one of the three texts from
// `gene_genotype_texts` and takes the held answer, so exactly two are evaluated.
constexpr std::uint64_t evaluations_per_gene = genotypes_per_gene - 1;
// The user's own cell of the 3 x 3 grid takes the held answer, so eight cells are evaluated.
constexpr std::uint64_t grid_evaluations = genotypes_per_gene * genotypes_per_gene - 1;
constexpr std::size_t least_bar_values = 2;
constexpr std::size_t least_grid_cells = 4;
constexpr std::size_t bar_title_characters = 50;
constexpr std::size_t grid_title_characters = 40;

// What both figures say about the shown output, worked out once.
struct ShownOutput {
    // Points into `context.selectors`, so it stays valid only while that context lives.
    const OutputSelector* selector = nullptr;
    std::optional<double> value;  // the user's own answer
    std::string phrase;           // the selector's caption
    std::string subject;          // the phrase without its closing remark
    std::string label;            // "name", or "name[k]" for entry k - 1 of a list
    std::string value_text;       // 4 significant digits; empty without a value
};

ShownOutput shown_output(const FigureContext& context) {
    ShownOutput shown;
    // Needs a non-empty selector list; `genotype_figure` returns before this call when there is
    // none.
    shown.selector = &context.selectors.front();
    shown.value = output_number(context.outputs, *shown.selector);
    shown.phrase = selector_caption(context.outputs, *shown.selector);
    shown.subject = text_before_parenthesis(shown.phrase);
    shown.label = shown.selector->name;
    // A 0-based entry 0 of "flows" gives the label "flows[1]".
    if (shown.selector->entry) shown.label += '[' + std::to_string(*shown.selector->entry + 1) + ']';
    if (shown.value) shown.value_text = num::format_significant(*shown.value, 4);
    return shown;
}

// The genotype inputs of the request when at least two share one gene key; none otherwise.
std::optional<std::vector<Genotype>> matching_genotypes(const FigureContext& context) {
    std::vector<Genotype> genotypes;
    GenotypeWalk walk{context.inputs, context.specs};
    while (std::optional<Genotype> genotype = next_genotype_input(walk)) genotypes.push_back(std::move(*genotype));
    // At least two genotype inputs are needed because the grid crosses the first two.
    if (genotypes.size() < 2) return std::nullopt;
    const std::string key = gene_letters_text(genotypes.front().pairs);
    for (const Genotype& genotype : genotypes) {
        // Every genotype must share the first one's gene key: "AaBb" and "aabb" both give "ab",
        // while "AaCc" would reject the whole set.
        if (gene_letters_text(genotype.pairs) != key) return std::nullopt;
    }
    return genotypes;
}

std::optional<FigureContent> genotype_bars(EvaluationBudget& budget, const FigureContext& context,
                                        const ShownOutput& shown, const Genotype& changed) {
    // The whole cost is checked before any evaluation, at two per gene. Three genes need 6, and
    // with fewer left the figure is not drawn and nothing is spent.
    if (remaining_evaluations(budget) < evaluations_per_gene * changed.pairs.size()) return std::nullopt;
    std::vector<std::string> labels;
    BarGroup bars;
    std::vector<std::size_t> highlighted;
    for (std::size_t gene = 0; gene < changed.pairs.size(); ++gene) {
        const GenePair& pair = changed.pairs[gene];
        const std::string current = gene_text(pair);
        for (std::string& genotype : gene_genotype_texts(pair.first, pair.second)) {
            if (genotype == current) {
                // The index is taken before the label is added, so it is the position of this bar.
                highlighted.push_back(labels.size());
                bars.values.push_back(shown.value);
            } else {
                // Only this gene of the changed input is swapped; all other genes and inputs stay
                // as entered.
                bars.values.push_back(evaluated_output_number(
                    budget, with_input(context.inputs, changed.name, genotype_with_gene(changed.pairs, gene, genotype)),
                    *shown.selector));
            }
            labels.push_back(std::move(genotype));
        }
    }
    // An answer missing from an evaluation leaves an empty bar. With fewer than two valued bars
    // there is nothing to compare.
    if (std::ranges::count_if(bars.values, [](const auto& v) { return v.has_value(); }) <
        static_cast<std::ptrdiff_t>(least_bar_values)) {
        return std::nullopt;
    }

    FigureContent figure;
    figure.body = single_series_bar_chart(labels, bars, highlighted, "Genotype of one gene of " + changed.name,
                                          shown.phrase, context.summary);
    // Only the subject is cut to 50 characters; the fixed words and the input name follow it in
    // full.
    figure.title = text::truncate_text(text::capitalize_first(shown.subject), bar_title_characters) +
                   " for each genotype of each gene of " + changed.name;
    figure.caption = "Each bar: " + decapitalize(shown.subject) + " with one gene of " + changed.name +
                     " changed to the genotype under it, every other gene and input as you entered them. "
                     "Highlighted: your " +
                     changed.name + " = " + changed.text + ", which gives " + shown.label + " = " + shown.value_text +
                     ".";
    return figure;
}

std::optional<FigureContent> genotype_grid(EvaluationBudget& budget, const FigureContext& context,
                                         const ShownOutput& shown, const Genotype& rows, const Genotype& columns) {
    // The grid needs 8 evaluations left; otherwise nothing is spent.
    if (remaining_evaluations(budget) < grid_evaluations) return std::nullopt;
    const GenePair& row_gene = rows.pairs.front();
    const GenePair& column_gene = columns.pairs.front();
    const std::array<std::string, 3> row_texts = gene_genotype_texts(row_gene.first, row_gene.second);
    const std::array<std::string, 3> column_texts = gene_genotype_texts(column_gene.first, column_gene.second);
    const std::string row_current = gene_text(row_gene);
    const std::string column_current = gene_text(column_gene);

    // NaN marks a cell with no value, so the heat map can tell it from a real number.
    constexpr double empty = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::vector<double>> matrix(genotypes_per_gene, std::vector<double>(genotypes_per_gene, empty));
    std::size_t finite = 0;
    for (std::size_t r = 0; r < genotypes_per_gene; ++r) {
        for (std::size_t c = 0; c < genotypes_per_gene; ++c) {
            std::optional<double> value;
            // The user's own cell is never solved again: without an answer it stays empty.
            if (row_texts[r] == row_current && column_texts[c] == column_current) {
                value = shown.value;
            } else {
                // The row input is changed first, and the column input is then changed on top of
                // that result.
                const std::vector<coerce::InputEntry> row_inputs =
                    with_input(context.inputs, rows.name, genotype_with_gene(rows.pairs, 0, row_texts[r]));
                value = evaluated_output_number(
                    budget, with_input(row_inputs, columns.name, genotype_with_gene(columns.pairs, 0, column_texts[c])),
                    *shown.selector);
            }
            if (value) {
                matrix[r][c] = *value;
                ++finite;
            }
        }
    }
    // With fewer than 4 valued cells out of 9, the grid is dropped. The evaluations already made
    // stay charged to the budget.
    if (finite < least_grid_cells) return std::nullopt;

    std::vector<std::string> row_labels;
    std::vector<std::string> column_labels;
    // Labels such as "g1 AA" name the input, since the rows and the columns are different inputs.
    for (const std::string& text : row_texts) row_labels.push_back(rows.name + ' ' + text);
    for (const std::string& text : column_texts) column_labels.push_back(columns.name + ' ' + text);

    FigureContent figure;
    figure.body = heat_map(matrix, row_labels, column_labels, context.summary);
    figure.title = text::truncate_text(text::capitalize_first(shown.subject), grid_title_characters) +
                   " for every genotype of the first gene of " + rows.name + " and " + columns.name;
    figure.caption = "Each cell: " + decapitalize(shown.subject) + " with the first gene of " + rows.name +
                     " (row) and of " + columns.name +
                     " (column) as labelled, every other gene and input as you entered them (your " + rows.name +
                     " = " + rows.text + ", " + columns.name + " = " + columns.text + "; " + shown.label + " = " +
                     shown.value_text + ").";
    return figure;
}

}  // namespace

std::vector<FigureContent> genotype_figure(EvaluationBudget& budget, const FigureContext& context) {
    if (context.selectors.empty()) return {};
    const std::optional<std::vector<Genotype>> genotypes = matching_genotypes(context);
    if (!genotypes) return {};
    const ShownOutput shown = shown_output(context);
    std::vector<FigureContent> figures;
    // The bars use the last genotype input and run first, so they may use up the budget the grid
    // then needs. With exactly two inputs, the bars vary the second.
    if (std::optional<FigureContent> bars = genotype_bars(budget, context, shown, genotypes->back())) {
        figures.push_back(std::move(*bars));
    }
    if (std::optional<FigureContent> grid = genotype_grid(budget, context, shown, (*genotypes)[0], (*genotypes)[1])) {
        figures.push_back(std::move(*grid));
    }
    return figures;
}

}  // namespace qor::figures
