#include "figures/variations_sample_points.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qor::figures {

namespace {

// Fractions of the entered whole number, in the order a cut-short sweep should see them:
// the middle first, then ever finer towards zero and the value.
constexpr std::array whole_fractions{0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125};
constexpr double fractions_from = 16.0;
constexpr std::uint64_t fractions_up_to_remaining = 2;
constexpr std::uint64_t pair_up_to_remaining = 5;

std::vector<double> whole_fraction_points(const Variation& variation) {
    const double v = variation.value;
    const double floor = variation.has_min ? variation.min : 0.0;
    std::vector<double> points;
    for (const double p : whole_fractions) {
        const double x = std::round(p * v);
        if (x >= floor && x < v && std::ranges::find(points, x) == points.end()) points.push_back(x);
    }
    return points;
}

}  // namespace

UnprobedSamples few_evaluations_sample_points(const Variation& variation, std::uint64_t remaining) {
    const double v = variation.value;
    if (variation.entry_mode == 0 && variation.whole_number && v >= fractions_from && !variation.template_text &&
        remaining <= fractions_up_to_remaining) {
        return {whole_fraction_points(variation), true};
    }
    if (!variation.whole_number && v != 0.0 && remaining <= pair_up_to_remaining) {
        return {std::vector<double>{0.7 * v, 1.3 * v}, false};
    }
    return {};
}

}  // namespace qor::figures
