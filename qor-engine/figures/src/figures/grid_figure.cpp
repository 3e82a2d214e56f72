/*
 * Draws how a categorical answer changes over a grid of two varied inputs. grid_side turns the
 * remaining evaluation budget into a side length, and spread samples of each varied input give the
 * column and row values. evaluate_grid then solves every combination and records which distinct
 * short text each answered cell gives. grid_figure rejects grids with too few categories or
 * answered cells, turns each answered cell into a rectangle reaching halfway to its neighbouring
 * samples, and adds the axes, a ring at the entered point, a legend, a title and a caption. Cells
 * and legend agree in colour because both pass the category index to family_member(fill_classes,
 * ...).
 */
#include "figures/grid_figure.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/axis_margins.h"
#include "figures/chart_kit.h"
#include "figures/figure_names.h"
#include "figures/figure_texts.h"
#include "figures/number_text.h"
#include "figures/outputs.h"
#include "figures/spread_points.h"
#include "text/text_helpers.h"

namespace qor::figures {
namespace {

constexpr std::size_t least_side = 5;
constexpr std::size_t most_side = 11;
constexpr std::uint64_t small_grid_evaluations = 25;
// Equal to the largest side squared, so grid_side never asks for more cells than an 11 x 11 grid
// holds.
constexpr std::uint64_t most_grid_cells = most_side * most_side;
constexpr std::size_t most_categories = 4;
constexpr std::size_t least_categories = 2;
constexpr std::size_t least_answered_cells = 8;
constexpr std::size_t title_label_characters = 50;

// One answered cell; blank cells are not kept.
struct GridCell {
    std::size_t column = 0;
    std::size_t row = 0;
    std::size_t category = 0;  // index into the categories, in order of first appearance
};

struct GridAnswers {
    std::vector<std::string> categories;
    std::vector<GridCell> cells;  // in the order they were answered
};

// Evaluates the grid row by row; none as soon as a fifth distinct category appears.
std::optional<GridAnswers> evaluate_grid(EvaluationBudget& budget, const FigureContext& context,
                                         const Variation& horizontal, const Variation& vertical,
                                         std::span<const double> xs, std::span<const double> ys) {
    GridAnswers answers;
    // Rows form the outer loop, so cells and new categories arrive in row-major order: the first
    // answered cell of row 0 fixes category 0 and so the first fill colour.
    for (std::size_t r = 0; r < ys.size(); ++r) {
        for (std::size_t c = 0; c < xs.size(); ++c) {
            // Each cell starts from the entered inputs, with the horizontal input set to xs[c] and
            // the vertical one to ys[r]; every other input keeps its entered value.
            const std::vector<coerce::InputEntry> inputs =
                with_input_number(with_input_number(context.inputs, horizontal, xs[c]), vertical, ys[r]);
            std::optional<engine::SolveAnswer> answer = budgeted_solve(budget, inputs);
            // A missing solve, a horizontal candidate with no text output, or no model leaves this
            // cell blank rather than ending the grid.
            if (!answer || !horizontal.text_output || budget.model == nullptr) continue;
            const std::vector<OutputValue> outputs = output_value(*budget.model, budget.key, std::move(*answer));
            // The cell's category is the value of the output whose symbol is the one the
            // horizontal candidate names; if that output is absent or gives no short text, the
            // cell stays blank.
            const auto shown = std::ranges::find(outputs, *horizontal.text_output, &OutputValue::symbol);
            if (shown == outputs.end()) continue;
            std::optional<std::string> category = short_text_value(shown->value);
            if (!category) continue;
            auto known = std::ranges::find(answers.categories, *category);
            if (known == answers.categories.end()) {
                // The fifth distinct answer abandons the whole grid, even though cells are already
                // recorded. For example, answers yes, no, maybe and later fill the four slots, and
                // a later "never" returns none.
                if (answers.categories.size() == most_categories) return std::nullopt;
                answers.categories.push_back(std::move(*category));
                known = answers.categories.end() - 1;
            }
            // The category index is the position in categories; the third distinct answer seen
            // gets index 2.
            answers.cells.push_back({c, r, static_cast<std::size_t>(known - answers.categories.begin())});
        }
    }
    return answers;
}

// Takes the first and last samples as the axis ends before adding margins, so the span must not be
// empty, which grid_figure checks first.
AxisRange samples_range(std::span<const double> samples) {
    return axis_range_with_margins(samples.front(), samples.back());
}

// The values where the cell of sample i begins and ends: halfway to its neighbours, half a
// step beyond the outermost samples, and the sample itself when it is alone.
std::pair<double, double> cell_edges(std::span<const double> samples, std::size_t i) {
    // Needs at least one sample. For samples 1, 2, 4: sample 0 spans 0.5 to 1.5, sample 1 spans
    // 1.5 to 3, and sample 2 spans 3 to 5, half its step of 2 beyond 4.
    const std::size_t last = samples.size() - 1;
    double low = samples[i];
    double high = samples[i];
    if (i > 0) {
        low = (samples[i - 1] + samples[i]) / 2.0;
    } else if (last > 0) {
        low = samples[0] - (samples[1] - samples[0]) / 2.0;
    }
    if (i < last) {
        high = (samples[i] + samples[i + 1]) / 2.0;
    } else if (last > 0) {
        high = samples[i] + (samples[i] - samples[i - 1]) / 2.0;
    }
    return {low, high};
}

// Writes one SVG rect with coordinates to one decimal; the caller passes x0 below x1 and y0 below
// y1.
void append_cell(std::string& body, std::string_view css_class, double x0, double y0, double x1, double y1) {
    body += R"(<rect class=")";
    body += css_class;
    body += R"(" x=")";
    append_fixed_number(body, x0, 1);
    body += R"(" y=")";
    append_fixed_number(body, y0, 1);
    body += R"(" width=")";
    append_fixed_number(body, x1 - x0, 1);
    body += R"(" height=")";
    append_fixed_number(body, y1 - y0, 1);
    body += R"("/>)";
}

void append_cells(std::string& body, const GridAnswers& answers, std::span<const double> xs,
                  std::span<const double> ys, const AxisRecord& x_axis, const AxisRecord& y_axis) {
    for (const GridCell& cell : answers.cells) {
        const auto [left, right] = cell_edges(xs, cell.column);
        const auto [lower, upper] = cell_edges(ys, cell.row);
        // Each edge is clamped to the plot frame, so the half step beyond the outermost samples
        // cannot spill past it. The upper value becomes the top pixel y0, which is why y0 pairs
        // with `upper` and y1 with `lower`.
        const double x0 = std::max(axis_pixel(x_axis, left), plot_left);
        const double x1 = std::min(axis_pixel(x_axis, right), plot_right);
        const double y0 = std::max(axis_pixel(y_axis, upper), plot_top);
        const double y1 = std::min(axis_pixel(y_axis, lower), plot_bottom);
        // A cell clamped to nothing, or one whose pixels are NaN so that both comparisons fail,
        // draws no rect.
        if (x1 - x0 > 0.0 && y1 - y0 > 0.0) append_cell(body, family_member(fill_classes, cell.category), x0, y0, x1, y1);
    }
}

// Two circles about the entered point, not clamped to the plot.
void append_ring(std::string& body, double px, double py) {
    // The larger circle is written first, so the smaller one is drawn on top of it.
    append_circle(body, "qorp-k", px, py, "8");
    append_circle(body, "qorp-m", px, py, "4");
}

}  // namespace

// Worked values: remaining 20 gives 20 cells and side 4, which becomes 0; remaining 25 gives side
// 5; remaining 60 gives max(25, 36) = 36 cells, side 6; remaining 202 gives 121, side 11. Capping
// at 1000 keeps capped * 6 from overflowing.
std::size_t grid_side(std::uint64_t remaining) noexcept {
    // Past 202 evaluations six tenths of them exceed the 121 cells of the largest grid.
    const std::uint64_t capped = std::min<std::uint64_t>(remaining, 1000);
    const std::uint64_t cells =
        std::min(std::max(std::min(capped, small_grid_evaluations), capped * 6 / 10), most_grid_cells);
    const std::size_t side = std::min(whole_square_root(cells), most_side);
    return side < least_side ? 0 : side;
}

std::optional<FigureContent> grid_figure(EvaluationBudget& budget, const FigureContext& context,
                                         const Variation& horizontal, const Variation& vertical) {
    const std::size_t side = grid_side(remaining_evaluations(budget));
    if (side == 0) return std::nullopt;
    const std::vector<double> xs = spread_samples(sample_positions(horizontal, side - 1), side);
    const std::vector<double> ys = spread_samples(sample_positions(vertical, side - 1), side);
    // An empty sample list would break samples_range and cell_edges, which both read its ends.
    if (xs.empty() || ys.empty()) return std::nullopt;

    const std::optional<GridAnswers> answers = evaluate_grid(budget, context, horizontal, vertical, xs, ys);
    // A grid where every cell gives the same answer, or where fewer than eight cells are answered,
    // draws nothing.
    if (!answers || answers->categories.size() < least_categories || answers->cells.size() < least_answered_cells) {
        return std::nullopt;
    }

    const AxisRange x_range = samples_range(xs);
    const AxisRange y_range = samples_range(ys);
    const AxisRecord x_axis = horizontal_axis(x_range.lo, x_range.hi);
    const AxisRecord y_axis = vertical_axis(y_range.lo, y_range.hi);

    FigureContent figure;
    // SVG paints in order, so the cells go first and the axes, ring and legend lie on top of them.
    append_cells(figure.body, *answers, xs, ys, x_axis, y_axis);
    draw_axes(figure.body, x_axis, y_axis, candidate_axis_title(horizontal), candidate_axis_title(vertical),
              context.summary);
    // The ring sits at the entered values, not at a sample.
    append_ring(figure.body, axis_pixel(x_axis, horizontal.value), axis_pixel(y_axis, vertical.value));
    std::vector<LegendEntry> legend;
    // Legend entries follow category index order, so entry k has the same fill class as the cells
    // of category k.
    for (std::size_t k = 0; k < answers->categories.size(); ++k) {
        legend.push_back({answers->categories[k], family_member(fill_classes, k)});
    }
    draw_legend(figure.body, legend);

    // Cells exist, so the horizontal candidate names the shown output.
    const std::string shown = text::capitalize_first(output_label(context.outputs, *horizontal.text_output));
    const std::string horizontal_label = candidate_label(horizontal);
    const std::string vertical_label = candidate_label(vertical);
    // Only the title cuts the output label to 50 characters; the caption uses it whole.
    figure.title = text::truncate_text(shown, title_label_characters) + " over " + horizontal_label + " and " +
                   vertical_label;
    // Word for word as the product has always written it, though the count of answered
    // cells reads as if a word were missing after it.
    figure.caption = shown + " for " + std::to_string(answers->cells.size()) + ' ' + std::to_string(xs.size()) +
                     " x " + std::to_string(ys.size()) + " combinations of " + horizontal_label + " and " +
                     vertical_label +
                     " around your inputs (the other inputs as entered); the ring marks your inputs, which give " +
                     output_short_text(context.outputs, horizontal.text_output).value_or("") +
                     ". Blank cells admit no answer.";
    return figure;
}

}  // namespace qor::figures
