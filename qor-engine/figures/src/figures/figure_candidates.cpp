#include "figures/figure_candidates.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "figures/probe_response.h"
#include "figures/variation_probe.h"
#include "figures/variations_from_inputs.h"
#include "figures/variations_sample_points.h"

namespace qor::figures {

namespace {

// Each variation kept should leave about this many evaluations for its probes and sweep.
constexpr std::uint64_t evaluations_per_variation = 10;

// As many variations as the remaining evaluations can serve, at least one.
void keep_what_the_budget_serves(std::vector<Variation>& variations, std::uint64_t remaining) {
    const std::uint64_t count = std::max<std::uint64_t>(1, remaining / evaluations_per_variation);
    if (variations.size() > count) variations.resize(count);
}

// Too few evaluations to probe: the first variation is swept without being tried, at
// positions chosen from its value alone.
std::vector<FigureCandidate> unprobed_candidate(const FigureContext& context, std::vector<Variation>& variations,
                                                std::uint64_t remaining) {
    if (variations.empty()) return {};
    Variation variation = std::move(variations.front());
    UnprobedSamples samples = few_evaluations_sample_points(variation, remaining);
    variation.sample_points = std::move(samples.points);
    variation.logarithmic = samples.logarithmic;
    variation.selectors = context.selectors;
    variation.text_output = context.text_output;
    return {FigureCandidate{1.0, std::move(variation)}};
}

std::vector<FigureCandidate> probed_candidates(const FigureContext& context, EvaluationBudget& budget,
                                               std::vector<Variation>& variations) {
    const ProbeBaseline baseline = probe_baseline(context);
    std::vector<FigureCandidate> candidates;
    for (Variation& variation : variations) {
        if (remaining_evaluations(budget) < min_probe_evaluations) break;
        if (std::optional<FigureCandidate> candidate =
                probe_variation(context, budget, baseline, std::move(variation))) {
            candidates.push_back(std::move(*candidate));
        }
    }
    return candidates;
}

// Highest priority first; equal priorities keep the order they were made in.
void sort_figure_candidates(std::vector<FigureCandidate>& candidates) {
    std::ranges::stable_sort(candidates, std::greater<>(), &FigureCandidate::priority);
}

}  // namespace

std::vector<Variation> figure_candidates(const FigureContext& context, EvaluationBudget& budget) {
    std::vector<Variation> variations = variations_from_inputs(context);
    const std::uint64_t remaining = remaining_evaluations(budget);
    keep_what_the_budget_serves(variations, remaining);
    std::vector<FigureCandidate> candidates = remaining <= few_evaluations
                                                  ? unprobed_candidate(context, variations, remaining)
                                                  : probed_candidates(context, budget, variations);
    sort_figure_candidates(candidates);
    std::vector<Variation> ordered;
    ordered.reserve(candidates.size());
    for (FigureCandidate& candidate : candidates) ordered.push_back(std::move(candidate.variation));
    return ordered;
}

}  // namespace qor::figures
