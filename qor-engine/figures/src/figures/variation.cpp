/*
 * Computes where a varied input is swept and in what order its samples are visited.
 * variation_range takes the kind-based range from unbounded_range, clips it to the declared bounds
 * (a NaN bound is ignored) and widens a collapsed range; bisection_order lists the sample indices.
 */
#include "figures/variation.h"

#include <cmath>
#include <deque>
#include <utility>

namespace qor::figures {
namespace {

// The range before the declared bounds: the first rule that fits the variation's kind.
// fmin and fmax pass over a NaN operand, so a NaN value still gives a usable bound.
VariationRange unbounded_range(const Variation& candidate) {
    const double v = candidate.value;
    // The first matching rule decides, so a fixed step outranks every other flag. Value 5 with
    // step 0.5 gives [1, 9].
    if (candidate.fixed_step) return {v - 8.0 * candidate.step, v + 8.0 * candidate.step};
    // A logarithmic value of zero or below falls through to the later rules.
    if (candidate.logarithmic && v > 0.0) return {v / 10.0, v * 10.0};
    if (candidate.wide) {
        // Value 3 gives a = 6, so [-3, 9]; value 0 gives [-3, 3].
        const double a = v == 0.0 ? 3.0 : 2.0 * std::fabs(v);
        return {v - a, v + a};
    }
    if (candidate.whole_number && v >= 10.0) return {v - 20.0, v + 20.0};
    if (candidate.whole_number) {
        // Value 2 gives a = max(2, 4) = 4, so [0, 6], because lo is held at zero; value -3 gives
        // [-7, 1].
        const double a = std::fmax(std::ceil(0.75 * std::fabs(v)), 4.0);
        return {v < 0.0 ? v - a : std::fmax(v - a, 0.0), v + a};
    }
    // The fmin/fmax pair orders the ends for negative values: -4 gives [-7, -1].
    if (v != 0.0) return {std::fmin(0.25 * v, 1.75 * v), std::fmax(0.25 * v, 1.75 * v)};
    return {-1.0, 1.0};
}

}  // namespace

VariationRange variation_range(const Variation& candidate) {
    VariationRange range = unbounded_range(candidate);
    if (candidate.has_min && !std::isnan(candidate.min)) range.lo = std::fmax(range.lo, candidate.min);
    if (candidate.has_max && !std::isnan(candidate.max)) range.hi = std::fmin(range.hi, candidate.max);
    // When the bounds collapse the range, for example a declared min above hi, the range restarts
    // at lo with width 4 for whole numbers and 1 otherwise.
    if (range.lo >= range.hi) range.hi = range.lo + (candidate.whole_number ? 4.0 : 1.0);
    return range;
}

// For n = 5 the order is 0, 4, 2, 1, 3. Intervals share only their endpoints, so each index
// appears once.
std::vector<std::size_t> bisection_order(std::size_t n) {
    std::vector<std::size_t> order;
    if (n == 0) return order;
    order.reserve(n);
    order.push_back(0);
    if (n == 1) return order;
    order.push_back(n - 1);
    std::deque<std::pair<std::size_t, std::size_t>> intervals{{0, n - 1}};
    while (!intervals.empty()) {
        const auto [low, high] = intervals.front();
        intervals.pop_front();
        const std::size_t middle = low + (high - low) / 2;
        // An interval of width 1 or less has no inner index left to add.
        if (middle == low || middle == high) continue;
        order.push_back(middle);
        intervals.emplace_back(low, middle);
        intervals.emplace_back(middle, high);
    }
    return order;
}

}  // namespace qor::figures
