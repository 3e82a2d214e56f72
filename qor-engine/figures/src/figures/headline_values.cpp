/*
 * Reruns a request once against the evaluation budget and reads one selected number from its
 * outputs. It also tests whether a set of such numbers differs by more than rounding noise.
 */
#include "figures/headline_values.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "figures/outputs.h"

namespace qor::figures {
namespace {

constexpr double relative_spread = 1e-12;

}  // namespace

std::optional<double> evaluated_output_number(EvaluationBudget& budget, std::span<const coerce::InputEntry> inputs,
                                              const OutputSelector& selector) {
    std::optional<engine::SolveAnswer> answer = budgeted_solve(budget, inputs);
    if (!answer || budget.model == nullptr) return std::nullopt;
    const std::vector<OutputValue> outputs = output_value(*budget.model, budget.key, std::move(*answer));
    return output_number(outputs, selector);
}

bool values_spread(std::span<const std::optional<double>> values) {
    // Absent values are ignored; the first present value seeds both low and high.
    std::size_t present = 0;
    double low = 0.0;
    double high = 0.0;
    for (const std::optional<double>& value : values) {
        if (!value) continue;
        low = present == 0 ? *value : std::min(low, *value);
        high = present == 0 ? *value : std::max(high, *value);
        ++present;
    }
    // Example: 100 and 100 + 1e-11 differ by 1e-11, which is below 1e-12 * 100 = 1e-10, so this
    // returns false; two zeros also give false.
    return present >= 2 && high - low > relative_spread * std::max(std::fabs(low), std::fabs(high));
}

}  // namespace qor::figures
