// What a life table says without discounting: the chance of surviving t years, of dying
// within them and of dying in a window after them, and the expectation of life.

#include <string_view>

#include "procedures/groups.h"
#include "procedures/kernels/life_table.h"
#include "py/subscript.h"
#include "pymath/math_module.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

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
    // Worked out before the outputs are listed: leaving a braced initializer early would leave
    // its built items unreleased.
    const PyValue deferred_age = TRY(t + u);
    return outputs({{"survival", survival},
                    {"death_probability", 1 - survival},
                    {"deferred_death_probability", survival - qor::py::get_item(S, deferred_age)}});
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
