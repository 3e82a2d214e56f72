// What a life table says without discounting: the chance of surviving t years, of dying
// within them and of dying in a window after them, and the expectation of life.

#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/life_table.h"
#include "py/convert.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr double small_window_share = 1e-3;

// The chance that a life alive after `from` years dies within the next `years`, times the
// chance of reaching `from`: S[from] - S[from + years] of the survival list S. Each year of
// the window rounds its 1 - q and its product, so where the window's deaths are fewer than
// `years` x 1e-3 of S[from] the difference has lost more than some 2e-13 of itself; there
// it is S[from] (1 - exp(sum of log1p(-q))), which keeps the digits of each small q. A
// window that holds a rate of 1 takes all of S[from] and never enters that form.
PyResult<PyValue> deaths_in_window(const PyValue& q, const PyValue& S, const PyValue& from, const PyValue& years) {
    const PyValue alive = TRY(qor::py::get_item(S, from));
    const PyValue end = TRY(from + years);
    const PyValue deaths = TRY(alive - qor::py::get_item(S, end));
    if (!(TRY(deaths < TRY(TRY(years * small_window_share) * alive)) && TRY(deaths < alive))) return deaths;
    const PyValue window = TRY(qor::py::get_slice(q, from.as_int(), end.as_int()));
    std::vector<double> logs;
    for (const PyValue& rate : window.as_list().items) logs.push_back(TRY(qor::py::value_to_float(TRY(log1p(-rate)))));
    return alive * (-expm1(qor::py::math_fsum(logs)));
}

// t p_x, t q_x = 1 - t p_x and t|u q_x = t p_x - (t+u) p_x. Years are validated before the
// window after them, which must fit in the table: with t equal to the number of rates no
// window fits and every u is refused.
PyResult<PyValue> solve_survival_probability(std::span<const PyValue> in) {
    const PyValue q = TRY(require_mortality_table(in[0], false));
    const PyValue n = TRY(len(q));
    const PyValue t = TRY(require_whole_number("years", in[1], whole(0), n));
    const PyValue upper = TRY(t < n) ? TRY(n - t) : whole(0);
    const PyValue u = TRY(require_whole_number("deferred_years", in[2], whole(1), upper));
    const PyValue S = TRY(survival_probabilities(q));
    const PyValue survival = TRY(qor::py::get_item(S, t));
    return outputs({{"survival", survival},
                    {"death_probability", deaths_in_window(q, S, whole(0), t)},
                    {"deferred_death_probability", deaths_in_window(q, S, t, u)}});
}

// The curtate expectation sums k p_x for k >= 1 (whole years lived); deaths uniform within
// each year add half a year for the complete expectation.
PyResult<PyValue> solve_life_expectancy(std::span<const PyValue> in) {
    const PyValue q = TRY(require_mortality_table(in[0], true));
    const PyValue p = TRY(survival_probabilities(q));
    const PyValue curtate = TRY(qor::py::math_fsum(TRY(qor::py::get_slice(p, 1, std::nullopt))));
    return outputs({{"curtate", curtate}, {"complete", curtate + 0.5}});
}

constexpr SolverInput survival_probability_inputs[] = {required("mortality_rates"), required("years"),
                                                       optional("deferred_years", 1)};
constexpr SolverInput life_expectancy_inputs[] = {required("mortality_rates")};

constexpr ProcedureRow rows[] = {
    {"life_expectancy", life_expectancy_inputs, solve_life_expectancy},
    {"survival_probability", survival_probability_inputs, solve_survival_probability},
};

}  // namespace

std::span<const ProcedureRow> life_table_rows() { return rows; }

}  // namespace valmora
