/*
 * Builds the ordered probes for a varied input and trims each probe's positions before they are
 * evaluated. variation_probes sends whole-number variations to whole_number_probes and all others
 * to number_probes. Both start near the entered value and widen outwards. Unit steps and half or
 * whole steps are added only for a whole input with no text template, and the logarithmic probe
 * only for a positive value that is neither templated nor a matrix. probe_points then holds unit
 * steps to the declared bounds and the other whole-number probes to the given range.
 */
#include "figures/probes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qor::figures {

namespace {

// Whole numbers at least this large may also be tried in unit steps, this far out each way.
constexpr double unit_steps_from = 10.0;
constexpr int unit_steps_reach = 40;
// The entered value doubled must be a whole number of at most this size to try steps of 0.5 and 1.
constexpr double half_steps_up_to = 50.0;

Probe pair(double low, double high) {
    return {.fixed_step = false, .step = 0.0, .points = {low, high}, .kind = ProbeKind::pair};
}

Probe fixed_pair(double v, double step) {
    return {.fixed_step = true, .step = step, .points = {v - step, v + step}, .kind = ProbeKind::pair};
}

bool whole_input(const Variation& variation) { return variation.entry_mode == 0; }

std::vector<Probe> whole_number_probes(const Variation& variation) {
    const double v = variation.value;
    // The half-width is 40% of |v| rounded, at least 1: v = 12 gives round(4.8) = 5, so 7 and 17
    // are tried, and v = 0 gives -1 and 1.
    const double h = std::max(std::round(0.4 * std::fabs(v)), 1.0);
    std::vector<Probe> probes{pair(v - h, v + h)};
    for (const double d : {1.0, 2.0, 3.0, 4.0, 6.0}) probes.push_back(pair(v - d, v + d));
    // Unit steps alternate below and above, nearest first: v = 10 gives 9, 11, 8, 12 and so on,
    // out to -30 and 50.
    if (std::fabs(v) >= unit_steps_from && whole_input(variation) && !variation.template_text) {
        Probe steps{.fixed_step = false, .step = 0.0, .points = {}, .kind = ProbeKind::unit_steps};
        steps.points.reserve(2 * unit_steps_reach);
        for (int d = 1; d <= unit_steps_reach; ++d) {
            steps.points.push_back(v - d);
            steps.points.push_back(v + d);
        }
        probes.push_back(std::move(steps));
    }
    return probes;
}

std::vector<Probe> number_probes(const Variation& variation) {
    const double v = variation.value;
    std::vector<Probe> probes;
    if (v != 0.0) {
        // The relative pairs shrink from 40% to 1% on each side: v = 5 gives 3 and 7, then 4.5 and
        // 5.5, then 4.95 and 5.05.
        probes = {pair(0.6 * v, 1.4 * v), pair(0.9 * v, 1.1 * v), pair(0.99 * v, 1.01 * v)};
    } else {
        probes = {pair(-0.5, 0.5), pair(-0.05, 0.05)};
    }
    // v = 2.5 passes because 2v = 5, 2.3 fails, and 60 fails on size even though it is whole.
    const bool halves = std::fabs(v) <= half_steps_up_to && 2.0 * v == std::trunc(2.0 * v);
    if (halves && whole_input(variation) && !variation.template_text) {
        probes.push_back(fixed_pair(v, 0.5));
        probes.push_back(fixed_pair(v, 1.0));
    }
    // v = -4 tries -12 and 4; zero has no size to double, so it reaches 3 each way.
    const double w = v == 0.0 ? 3.0 : 2.0 * std::fabs(v);
    probes.push_back({.fixed_step = false, .step = 0.0, .points = {v - w, v + w}, .kind = ProbeKind::wide});
    if (v > 0.0 && !variation.template_text && !variation.is_matrix) {
        probes.push_back({.fixed_step = false,
                          .step = 0.0,
                          .points = {v / 10.0, 10.0 * v, v / 3.0, 3.0 * v},
                          .kind = ProbeKind::logarithmic});
    }
    return probes;
}

}  // namespace

std::vector<Probe> variation_probes(const Variation& variation) {
    return variation.whole_number ? whole_number_probes(variation) : number_probes(variation);
}

std::vector<double> probe_points(const Probe& probe, const Variation& variation, const VariationRange& range) {
    std::vector<double> points;
    points.reserve(probe.points.size());
    for (const double x : probe.points) {
        if (probe.kind == ProbeKind::unit_steps) {
            if ((variation.has_min && x < variation.min) || (variation.has_max && x > variation.max)) continue;
        } else if (variation.whole_number && (x < range.lo || x > range.hi || x == variation.value)) {
            continue;
        }
        points.push_back(x);
    }
    return points;
}

}  // namespace qor::figures
