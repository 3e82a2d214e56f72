/*
 * Probes one varied input. probe_variation takes the range once and runs the variation's probes in
 * order through one ProbeRun, whose count of evaluated points spans all probes. Each probe's
 * records are reduced by probe_response against the baseline. The first probe whose response
 * exceeds reaction_threshold becomes the candidate, carrying that probe's spacing flags and the
 * outputs and text output picked from its response. The loop ends when the budget holds fewer than
 * min_probe_evaluations, or at the first probe other than unit steps that is met after
 * max_probe_points evaluations.
 */
#include "figures/variation_probe.h"

#include <utility>
#include <vector>

#include "figures/outputs.h"
#include "figures/probes.h"
#include "figures/variation.h"

namespace qor::figures {

namespace {

// One probe's evaluations of one variation, with the count of points evaluated so far for
// the variation (answered or not) carried across its probes.
class ProbeRun {
public:
    // Holds references only, so the context, budget, baseline and variation must outlive the run.
    ProbeRun(const FigureContext& context, EvaluationBudget& budget, const ProbeBaseline& baseline,
             const Variation& variation)
        : context_(context), budget_(budget), baseline_(baseline), variation_(variation) {}

    std::size_t evaluated() const { return evaluated_; }

    // A point whose solve gives no answer adds no record but still counts as evaluated. Only a
    // unit-step probe is checked for an early end, before each point.
    std::vector<ProbeRecord> run(const Probe& probe, const VariationRange& range) {
        std::vector<ProbeRecord> records;
        for (const double x : probe_points(probe, variation_, range)) {
            if (probe.kind == ProbeKind::unit_steps && unit_steps_end(records.size())) break;
            if (std::optional<ProbeRecord> record = evaluate(x)) records.push_back(std::move(*record));
        }
        return records;
    }

private:
    // A unit-step probe ends at max_unit_step_records records, at the time limit, or when fewer
    // than min_probe_evaluations evaluations remain.
    bool unit_steps_end(std::size_t recorded) const {
        return recorded >= max_unit_step_records || elapsed_microseconds(budget_) >= time_limit_microseconds ||
               remaining_evaluations(budget_) < min_probe_evaluations;
    }

    std::optional<ProbeRecord> evaluate(double x) {
        // The count rises before the solve, so failed solves count toward max_probe_points too.
        ++evaluated_;
        const std::vector<coerce::InputEntry> inputs = with_input_number(context_.inputs, variation_, x);
        std::optional<engine::SolveAnswer> answer = budgeted_solve(budget_, inputs);
        if (!answer || !budget_.model) return std::nullopt;
        return probe_record(baseline_, output_value(*budget_.model, budget_.key, std::move(*answer)));
    }

    const FigureContext& context_;
    EvaluationBudget& budget_;
    const ProbeBaseline& baseline_;
    const Variation& variation_;
    std::size_t evaluated_ = 0;
};

// The plotted outputs when the headline reacted (or entries are plotted); else the one
// compared output that reacted most, the later of equals; none when only a text changed.
std::vector<OutputSelector> candidate_selectors(const FigureContext& context, const ProbeBaseline& baseline,
                                                const ProbeResponse& response) {
    // When entries are plotted, all the context's selectors are kept, whatever reacted.
    if (plots_entries(context)) return context.selectors;
    const std::vector<double>& reactions = response.selector_responses;
    // The headline is looked up by name among the baseline's selectors, and reactions is read at
    // the same index. Only the first name match is checked.
    if (!context.selectors.empty()) {
        for (std::size_t k = 0; k < baseline.value_selectors.size(); ++k) {
            if (baseline.value_selectors[k].name != context.selectors.front().name) continue;
            if (reactions[k] > reaction_threshold) return context.selectors;
            break;
        }
    }
    std::optional<std::size_t> strongest;
    for (std::size_t k = 0; k < reactions.size(); ++k) {
        // Using >= lets the later of equal reactions win: 0.4 and 0.4 pick index 1.
        if (reactions[k] > reaction_threshold && (!strongest || reactions[k] >= reactions[*strongest])) strongest = k;
    }
    // No reaction above the threshold, as when only a text changed, gives no selectors.
    if (!strongest) return {};
    return {baseline.value_selectors[*strongest]};
}

std::optional<std::string> candidate_text_output(const FigureContext& context, const ProbeBaseline& baseline,
                                                 const ProbeResponse& response) {
    // The first text output that changed is followed; otherwise the context's own text output is.
    for (std::size_t t = 0; t < response.texts_changed.size(); ++t) {
        if (response.texts_changed[t]) return baseline.text_outputs[t];
    }
    return context.text_output;
}

FigureCandidate winning_candidate(const FigureContext& context, const ProbeBaseline& baseline, Variation variation,
                                  const Probe& probe, const ProbeResponse& response) {
    // The spacing flags come from the probe that moved the answer and replace whatever the
    // variation held.
    variation.fixed_step = probe.fixed_step;
    variation.step = probe.step;
    variation.wide = probe.kind == ProbeKind::wide;
    variation.logarithmic = probe.kind == ProbeKind::logarithmic;
    variation.unit_steps = probe.kind == ProbeKind::unit_steps;
    variation.selectors = candidate_selectors(context, baseline, response);
    variation.text_output = candidate_text_output(context, baseline, response);
    return {response.response, std::move(variation)};
}

}  // namespace

std::optional<FigureCandidate> probe_variation(const FigureContext& context, EvaluationBudget& budget,
                                               const ProbeBaseline& baseline, Variation variation) {
    // The range is taken before any probe flag is set: the probes are placed around the
    // entered value by its kind alone.
    const VariationRange range = variation_range(variation);
    ProbeRun run(context, budget, baseline, variation);
    // Each probe starts a fresh record list; only the evaluated count carries over between probes.
    for (const Probe& probe : variation_probes(variation)) {
        if (remaining_evaluations(budget) < min_probe_evaluations) break;
        if (run.evaluated() >= max_probe_points && probe.kind != ProbeKind::unit_steps) break;
        const std::vector<ProbeRecord> records = run.run(probe, range);
        const ProbeResponse response = probe_response(baseline, records);
        // The strength of the response becomes the candidate's priority.
        if (response.response > reaction_threshold) {
            return winning_candidate(context, baseline, std::move(variation), probe, response);
        }
    }
    return std::nullopt;
}

}  // namespace qor::figures
