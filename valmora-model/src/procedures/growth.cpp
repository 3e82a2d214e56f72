// Growth rates and real rates: how long a sum takes to double, the average yearly growth
// between two values, and a nominal rate net of inflation.

#include <cfloat>

#include "procedures/groups.h"
#include "solving/formula.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

// periods = ln 2 / ln(1 + r), with the rule-of-72 estimate 72 / (100 r) beside it. A rate
// so small that 1 + r rounds to 1.0 leaves ln(1 + r) at 0.0 and the division fails.
PyResult<PyValue> solve_doubling_time(std::span<const PyValue> in) {
    const PyValue rate = TRY(require_rate("rate", in[0], real(0.0), real(1.0)));
    return outputs({{"periods", log(whole(2)) / log(1 + rate)}, {"rule_of_72", 72 / (100 * rate)}});
}

// (end / begin)^(1 / years) - 1, and the total growth end / begin - 1.
PyResult<PyValue> solve_cagr(std::span<const PyValue> in) {
    const PyValue begin = TRY(require_positive("begin_value", in[0]));
    const PyValue end = TRY(require_positive("end_value", in[1]));
    const PyValue years = TRY(require_positive("years", in[2]));
    const PyValue ratio = TRY(end / begin);
    // A ratio below the normal floats has lost the ending value, wholly or in part: over a
    // long horizon its root would report a growth near -100% that the values do not have.
    // Like a ratio beyond the largest float, it gives no answer.
    if (TRY(ratio < DBL_MIN)) return qor::py::overflow_error();
    return outputs({{"cagr", pow(ratio, 1 / years) - 1}, {"total_growth", end / begin - 1}});
}

// The exact real rate (1 + i) / (1 + pi) - 1 and the approximation i - pi. The strict
// bound on the inflation rate keeps 1 + pi above zero.
PyResult<PyValue> solve_fisher_real_rate(std::span<const PyValue> in) {
    const PyValue i = TRY(require_rate("nominal_rate", in[0], real(-1.0), real(1.0)));
    const PyValue pi = TRY(require_rate("inflation_rate", in[1], real(-1.0), real(1.0)));
    return outputs({{"real_rate", (1 + i) / (1 + pi) - 1}, {"approximate_real_rate", i - pi}});
}

constexpr SolverInput doubling_time_inputs[] = {required("rate")};
constexpr SolverInput cagr_inputs[] = {required("begin_value"), required("end_value"), required("years")};
constexpr SolverInput fisher_real_rate_inputs[] = {required("nominal_rate"), required("inflation_rate")};

constexpr ProcedureRow rows[] = {
    {"cagr", cagr_inputs, solve_cagr},
    {"doubling_time", doubling_time_inputs, solve_doubling_time},
    {"fisher_real_rate", fisher_real_rate_inputs, solve_fisher_real_rate},
};

}  // namespace

std::span<const ProcedureRow> growth_rows() { return rows; }

}  // namespace valmora
