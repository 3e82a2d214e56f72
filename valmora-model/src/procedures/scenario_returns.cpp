// The expected return and risk of an asset whose return depends on a few scenarios, each
// with its probability.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/float_lists.h"
#include "py/convert.h"
#include "py/error.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view one_probability_each_message = "one probability per scenario return";
constexpr std::string_view probabilities_message = "the probabilities must be non-negative and add up to 1";
constexpr std::string_view below_minus_100_message = "a return cannot be below -100%";

// Whether every item passes `test`, asked of every item before the one decision.
template <class Test>
PyResult<bool> all_pass(const std::vector<PyValue>& items, Test test) {
    bool all = true;
    for (const PyValue& x : items) all = TRY(test(x)) && all;
    return all;
}

constexpr RangeLimit expected_return_limit = {"the expected return"};
constexpr RangeLimit variance_limit = {"the variance of the returns"};

// Whether non-negative probabilities add up to 1 within 1e-9. Their exactly rounded sum fails
// past the largest double, and probabilities that large do not add up to 1.
PyResult<bool> add_up_to_one(const PyValue& probabilities) {
    const PyResult<PyValue> total = qor::py::math_fsum(probabilities);
    if (overflowed(total)) return false;
    return abs(total - 1) <= 1e-9;
}

struct Spread {
    PyValue variance;
    PyValue std_dev;
};

// sum p_k (R_k - E)^2 and its root, where a plain square or product of it leaves the normal
// doubles: a return 1e160 away from the mean whose probability is 1e-20 squares past the
// largest double, and returns 1e-300 apart square to zero, though the standard deviation is
// an ordinary number in both. The deviations are scaled by the power of two that brings the
// largest (of a scenario that can happen) just below 1, which is exact, and the sum is scaled
// back. The variance itself may then lie past the largest double, which is refused, or below
// the smallest, where it is kept as it rounds.
PyResult<Spread> scaled_spread(const std::vector<PyValue>& probabilities, const std::vector<PyValue>& returns,
                               const PyValue& E) {
    std::vector<double> deviations(returns.size());
    double largest = 0.0;
    for (std::size_t k = 0; k < returns.size(); ++k) {
        deviations[k] = TRY(qor::py::value_to_float(TRY(returns[k] - E)));
        if (probabilities[k].as_float() != 0.0) largest = std::max(largest, std::fabs(deviations[k]));
    }
    int exponent = 0;
    std::frexp(largest, &exponent);
    std::vector<PyValue> terms;
    terms.reserve(returns.size());
    // A scenario that cannot happen adds nothing, however far it lies from the mean.
    for (std::size_t k = 0; k < returns.size(); ++k) {
        if (probabilities[k].as_float() == 0.0) {
            terms.push_back(real(0.0));
            continue;
        }
        terms.push_back(TRY(probabilities[k] * pow(real(std::ldexp(deviations[k], -exponent)), 2)));
    }
    const double scaled_variance = TRY(qor::py::math_fsum(qor::py::make_list(std::move(terms)))).as_float();
    const double variance = std::ldexp(scaled_variance, 2 * exponent);
    if (std::isinf(variance)) return beyond_largest(variance_limit);
    return Spread{real(variance), real(std::ldexp(std::sqrt(scaled_variance), exponent))};
}

// The plain sum p_k (R_k - E)^2 and its root, or nothing where a square or a product fell
// below the smallest normal double (losing digits or vanishing) or the squares or their sum
// passed the largest.
PyResult<std::optional<Spread>> plain_spread(const std::vector<PyValue>& probabilities,
                                             const std::vector<PyValue>& returns, const PyValue& E) {
    std::vector<PyValue> terms;
    terms.reserve(returns.size());
    for (std::size_t k = 0; k < returns.size(); ++k) {
        const PyValue deviation = TRY(returns[k] - E);
        const PyResult<PyValue> square = pow(deviation, 2);
        if (overflowed(square)) return std::nullopt;
        const PyValue term = TRY(probabilities[k] * square);
        const double t = term.as_float();
        if (below_normal(t) && deviation.as_float() != 0.0 && probabilities[k].as_float() != 0.0)
            return std::nullopt;
        terms.push_back(term);
    }
    const PyResult<PyValue> V = qor::py::math_fsum(qor::py::make_list(std::move(terms)));
    if (overflowed(V)) return std::nullopt;
    return Spread{TRY(V), TRY(sqrt(V))};
}

// The sums are used as they are: probabilities that add up to 1 within 1e-9 are not rescaled.
PyResult<PyValue> solve_scenario_return(std::span<const PyValue> in) {
    const PyValue P = TRY(floats_at_least("probabilities", in[0], 1));
    const PyValue R = TRY(floats_at_least("returns", in[1], 1));
    TRY(refuse_unless(TRY(len(P)) == TRY(len(R)), one_probability_each_message));
    const std::vector<PyValue>& probabilities = P.as_list().items;
    const std::vector<PyValue>& returns = R.as_list().items;
    const bool non_negative = TRY(all_pass(probabilities, [](const PyValue& p) { return 0 <= p; }));
    TRY(refuse_unless(non_negative && TRY(add_up_to_one(P)), probabilities_message));
    const PyValue lower = TRY(-whole(1));
    TRY(refuse_unless(TRY(all_pass(returns, [&](const PyValue& r) { return lower < r; })), below_minus_100_message));

    std::vector<PyValue> terms;
    terms.reserve(returns.size());
    for (std::size_t k = 0; k < returns.size(); ++k) terms.push_back(TRY(probabilities[k] * returns[k]));
    // Probabilities that add up to a little over 1 can take returns near the largest double
    // past it.
    const PyResult<PyValue> expected = qor::py::math_fsum(qor::py::make_list(std::move(terms)));
    if (overflowed(expected)) return beyond_largest(expected_return_limit);
    const PyValue E = TRY(expected);
    if (!TRY(isfinite(E))) return beyond_largest(expected_return_limit);
    std::optional<Spread> spread = TRY(plain_spread(probabilities, returns, E));
    if (!spread) spread = TRY(scaled_spread(probabilities, returns, E));
    return outputs({{"expected_return", E}, {"variance", spread->variance}, {"std_dev", spread->std_dev}});
}

constexpr SolverInput scenario_return_inputs[] = {required("probabilities"), required("returns")};

constexpr ProcedureRow rows[] = {
    {"scenario_return", scenario_return_inputs, solve_scenario_return, nullptr, variance_limit},
};

}  // namespace

std::span<const ProcedureRow> scenario_return_rows() { return rows; }

}  // namespace valmora
