// The expected return and risk of an asset whose return depends on a few scenarios, each
// with its probability.

#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/float_lists.h"
#include "py/objects.h"
#include "solving/formula.h"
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

// The sums are used as they are: probabilities that add up to 1 within 1e-9 are not rescaled.
PyResult<PyValue> solve_scenario_return(std::span<const PyValue> in) {
    const PyValue P = TRY(floats_at_least("probabilities", in[0], 1));
    const PyValue R = TRY(floats_at_least("returns", in[1], 1));
    TRY(refuse_unless(TRY(len(P)) == TRY(len(R)), one_probability_each_message));
    const std::vector<PyValue>& probabilities = P.as_list().items;
    const std::vector<PyValue>& returns = R.as_list().items;
    const bool non_negative = TRY(all_pass(probabilities, [](const PyValue& p) { return 0 <= p; }));
    TRY(refuse_unless(non_negative && TRY(abs(qor::py::math_fsum(P) - 1) <= 1e-9), probabilities_message));
    const PyValue lower = TRY(-whole(1));
    TRY(refuse_unless(TRY(all_pass(returns, [&](const PyValue& r) { return lower < r; })), below_minus_100_message));

    std::vector<PyValue> terms;
    terms.reserve(returns.size());
    for (std::size_t k = 0; k < returns.size(); ++k) terms.push_back(TRY(probabilities[k] * returns[k]));
    const PyValue E = TRY(qor::py::math_fsum(qor::py::make_list(terms)));
    for (std::size_t k = 0; k < returns.size(); ++k) terms[k] = TRY(probabilities[k] * pow(returns[k] - E, 2));
    const PyValue V = TRY(qor::py::math_fsum(qor::py::make_list(std::move(terms))));
    return outputs({{"expected_return", E}, {"variance", V}, {"std_dev", sqrt(V)}});
}

constexpr SolverInput scenario_return_inputs[] = {required("probabilities"), required("returns")};

constexpr ProcedureRow rows[] = {
    {"scenario_return", scenario_return_inputs, solve_scenario_return, nullptr,
     {"the variance of the returns"}},
};

}  // namespace

std::span<const ProcedureRow> scenario_return_rows() { return rows; }

}  // namespace valmora
