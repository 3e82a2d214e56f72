/*
 * Draws the first output that reads as a numeric table of more than one cell as a heat map, with
 * rows and columns labelled from 1. Outputs whose symbol holds "edge" are passed over, and none is
 * returned when no output qualifies.
 */
#include <string>
#include <vector>

#include "figures/computed_title.h"
#include "figures/heat_map.h"
#include "figures/numeric_matrix.h"
#include "figures/text_figures.h"
#include "text/text_helpers.h"

namespace qor::figures {
namespace {

constexpr std::size_t title_characters = 60;

// Labels "1" through the count; a count of 0 gives an empty list.
std::vector<std::string> counting_labels(std::size_t count) {
    std::vector<std::string> labels;
    labels.reserve(count);
    for (std::size_t i = 1; i <= count; ++i) labels.push_back(std::to_string(i));
    return labels;
}

// Edge lists are tables of numbers too, but they belong to the network figure.
bool names_edges(const OutputValue& output) { return output.symbol.find("edge") != std::string::npos; }

}  // namespace

std::optional<FigureContent> matrix_output_heat_map(const FigureContext& context) {
    for (const OutputValue& output : context.outputs) {
        if (names_edges(output)) continue;
        const std::optional<std::vector<std::vector<double>>> rows = numeric_list_values(output.value);
        if (!rows) continue;
        const std::size_t row_count = rows->size();
        // numeric_list_values guarantees at least one row and that all rows share one width, so
        // the first row's size holds for every row.
        const std::size_t column_count = rows->front().size();
        if (row_count * column_count <= 1) continue;

        const std::string& described = output.meaning.empty() ? output.symbol : output.meaning;
        FigureContent figure;
        figure.body = heat_map(*rows, counting_labels(row_count), counting_labels(column_count), context.summary);
        // A 3 by 4 table is titled from its meaning (or symbol), cut to 60 characters, followed by
        // " (3 x 4)".
        figure.title = computed_title(text::truncate_text(described, title_characters)) + " (" +
                       std::to_string(row_count) + " x " + std::to_string(column_count) + ")";
        figure.caption = "Each cell is one entry of " + output.symbol +
                         " for your inputs (row by row; shade by size and sign).";
        return figure;
    }
    return std::nullopt;
}

}  // namespace qor::figures
