/*
 * Picks and draws the figures of one request against a shared evaluation budget. plan_figures
 * starts the budget, takes a solved answer, fills a FigureContext from its outputs and the model's
 * input specs, picks variation candidates and runs a Planner over them. The Planner's stages
 * append what they draw through write, in a fixed order, and each later stage runs only while too
 * few figures exist.
 */
#include "figures/plan_figures.h"

#include <algorithm>
#include <string>
#include <utility>

#include "figures/choice_figure.h"
#include "figures/figure_candidates.h"
#include "figures/figure_context.h"
#include "figures/grid_figure.h"
#include "figures/outputs.h"
#include "figures/plane_figure.h"
#include "figures/series_figure.h"
#include "figures/structured_diagrams.h"
#include "figures/sweep_plot.h"
#include "figures/text_figures.h"
#include "figures/value_figures.h"

namespace qor::figures {

namespace {

// The first sweep takes up to 41 positions, later ones up to 29 and none below 5.
constexpr std::size_t first_sweep_samples = 41;
constexpr std::size_t later_sweep_samples = 29;
constexpr std::size_t fewest_later_samples = 5;
constexpr std::uint64_t small_sweep = 9;
// Of the structured diagrams and value figures, only the first two that apply are shown.
constexpr std::size_t structured_figures_shown = 2;

// A limit of 0 becomes 1, and one above max_evaluations is cut down to it.
std::uint64_t clamped_limit(std::uint64_t limit) { return std::clamp<std::uint64_t>(limit, 1, max_evaluations); }

// The answer the figures show: the cached one when it is solved, at no charge beyond seeding
// the cost of a solve; else one more solve of the request.
std::optional<engine::SolveAnswer> solved_answer(EvaluationBudget& budget, const FigureRequest& request,
                                                 std::optional<engine::CachedAnswerHit> cached) {
    // The floor of min_solve_cost keeps a hit that reports little or no work from pricing later
    // solves below it. Any other outcome falls through to a fresh budgeted solve, which may itself
    // give none.
    if (cached && cached->answer.outcome == engine::status::solved) {
        budget.solve_cost = std::max(cached->work, min_solve_cost);
        return std::move(cached->answer);
    }
    return budgeted_solve(budget, request.inputs);
}

// The planner's stages over one request, in their order of priority.
class Planner {
public:
    Planner(EvaluationBudget& budget, const FigureContext& context, std::vector<Variation> candidates,
            std::string sentence, std::string slug)
        : budget_(budget), context_(context), candidates_(std::move(candidates)), sentence_(std::move(sentence)),
          slug_(std::move(slug)) {}

    // Rvalue-qualified because figures_ is moved out at every return. Three figures after the grid
    // end the plan, and two after the further sweeps skip the prefix figure and the fallbacks.
    std::vector<Figure> run() && {
        const bool first_swept = first_sweep();
        for (const coerce::InputEntry& input : context_.inputs) write(choice_figure(context_, budget_, input));
        write(truth_table_figure(budget_, context_));
        for (FigureContent& content : genotype_figure(budget_, context_)) write(std::move(content));
        structured_figures();
        grid();
        if (figures_.size() >= 3) return std::move(figures_);
        further_sweeps(first_swept);
        if (figures_.size() >= 2) return std::move(figures_);
        if (!context_.selectors.empty()) write(prefix_figure(context_, budget_));
        fallbacks();
        return std::move(figures_);
    }

private:
    // True when the sweep drew a figure.
    bool write(std::optional<FigureContent> content) {
        const bool drawn = content.has_value();
        write_svg(sentence_, slug_, figures_, std::move(content));
        return drawn;
    }

    bool first_sweep() {
        if (candidates_.empty() || !evaluation_allowed(budget_)) return false;
        const std::uint64_t n = remaining_evaluations(budget_);
        // For n evaluations left, samples = min(41, max(2n/5, min(n, 9))). So n = 400 gives 41, n
        // = 50 gives 20 and n = 5 gives 5, and a small budget still sweeps all that is left, up to
        // 9.
        const std::uint64_t samples = std::min<std::uint64_t>(first_sweep_samples, std::max(n * 2 / 5, std::min(n, small_sweep)));
        return write(sweep_plot(budget_, context_, candidates_.front(), samples));
    }

    void structured_figures() {
        // Every builder runs, roots_figure with the budget, even when earlier ones already apply.
        // Only the first two that return content, in this order, are written.
        std::optional<FigureContent> drawn[] = {
            graph_figure(context_),
            plane_figure(context_),
            roots_figure(budget_, context_, candidates_.empty() ? nullptr : &candidates_.front()),
            series_figure(context_),
            matrix_output_heat_map(context_),
            values_bar_figure(context_, 2),
            letter_shift_figure(context_),
        };
        std::size_t shown = 0;
        for (std::optional<FigureContent>& content : drawn) {
            if (!content || shown == structured_figures_shown) continue;
            write(std::move(content));
            ++shown;
        }
    }

    void grid() {
        if (candidates_.size() < 2) return;
        const Variation& horizontal = candidates_[0];
        const Variation& vertical = candidates_[1];
        const auto whole_input = [](const Variation& v) { return v.entry_mode == 0 && !v.template_text; };
        // The grid needs the first two candidates to vary whole inputs, with entry_mode 0 and no
        // template, and the horizontal one to carry a text output.
        if (!whole_input(horizontal) || !whole_input(vertical) || !horizontal.text_output) return;
        write(grid_figure(budget_, context_, horizontal, vertical));
    }

    // The next candidate after the one the first sweep drew (the first again when it drew
    // nothing), and when that draws nothing and room is left, the one after it.
    void further_sweeps(bool first_swept) {
        // When the first sweep drew nothing, candidate 0 gets another try here at later-sweep
        // sizes. A second candidate is tried only while at most two figures exist.
        std::size_t next = first_swept ? 1 : 0;
        if (next >= candidates_.size()) return;
        if (later_sweep(candidates_[next])) return;
        if (figures_.size() <= 2 && next + 1 < candidates_.size()) later_sweep(candidates_[next + 1]);
    }

    // True when the sweep drew a figure.
    bool later_sweep(const Variation& candidate) {
        const std::uint64_t n = remaining_evaluations(budget_);
        // samples = max(3n/5, min(n, 9)), refused below 5 and capped at 29. So n = 100 gives 60,
        // drawn at 29, n = 6 gives 6, and n = 4 gives 4 and no sweep.
        const std::uint64_t samples = std::max(n * 3 / 5, std::min(n, small_sweep));
        if (samples < fewest_later_samples) return false;
        return write(sweep_plot(budget_, context_, candidate, std::min<std::uint64_t>(samples, later_sweep_samples)));
    }

    void fallbacks() {
        // Two values side by side are drawn when fewer than two figures exist. A bar of one value,
        // then a single value, are drawn only while the list is still empty.
        if (figures_.size() < 2) write(side_by_side_values(context_, 2));
        if (figures_.empty()) write(values_bar_figure(context_, 1));
        if (figures_.empty()) write(side_by_side_values(context_, 1));
    }

    EvaluationBudget& budget_;
    const FigureContext& context_;
    const std::vector<Variation> candidates_;
    const std::string sentence_;
    const std::string slug_;
    std::vector<Figure> figures_;
};

}  // namespace

FigurePlan plan_figures(const pack::ModelPack& model, const FigureRequest& request,
                        std::optional<engine::CachedAnswerHit> cached, const MonotonicClock& clock) {
    EvaluationBudget budget =
        start_budget(model, request.key, request.target, clamped_limit(request.evaluation_limit), request.solve_ms, clock);
    FigurePlan plan;
    const auto finish = [&](std::vector<Figure> figures) {
        plan.figures = std::move(figures);
        plan.evaluations = budget.evaluations;
        plan.limit = budget.limit;
        return std::move(plan);
    };

    // No solved answer, or one without outputs, yields an empty plan that still reports the
    // evaluations spent.
    const std::optional<engine::SolveAnswer> answer = solved_answer(budget, request, std::move(cached));
    if (!answer) return finish({});
    FigureContext context;
    context.outputs = output_value(model, request.key, *answer);
    if (context.outputs.empty()) return finish({});
    // Set before selectors and summary, which both read it.
    context.primary = primary_output(model, request.key, *answer);
    context.selectors = plotted_selectors(context.outputs, context.primary);
    context.text_output = text_output_name(context.outputs);
    context.summary = answer_summary(context.outputs, context.primary, context.selectors);
    context.specs = input_specs(model, request.key);
    context.inputs = request.inputs;

    std::vector<Variation> candidates = figure_candidates(context, budget);
    return finish(Planner(budget, context, std::move(candidates), inputs_sentence(request.inputs), slug_base(request.key))
                      .run());
}

}  // namespace qor::figures
