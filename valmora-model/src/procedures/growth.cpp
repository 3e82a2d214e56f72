#include "procedures/growth.h"

#include <cfloat>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/validators.h"
#include "procedures/solver_values.h"
#include "py/arithmetic.h"
#include "py/power.h"
#include "py/relational.h"
#include "pymath/math_module.h"

namespace valmora {

namespace {

using namespace qor::py;

constexpr int time_value_subsystem = 6;


// periods = ln 2 / ln(1 + r), with the rule-of-72 estimate 72 / (100 r) beside it. A rate
// so small that 1 + r rounds to 1.0 leaves ln(1 + r) at 0.0 and the division fails.
PyResult<PyValue> solve_doubling_time(std::span<const PyValue> in) {
    const PyValue rate = TRY(require_rate("rate", in[0], real(0.0), real(1.0)));
    const PyValue l2 = TRY(math_call("log", whole(2)));
    const PyValue b = TRY(op_add(whole(1), rate));
    const PyValue lb = TRY(math_call("log", b));
    const PyValue periods = TRY(op_truediv(l2, lb));
    const PyValue h = TRY(op_mul(whole(100), rate));
    const PyValue rule_of_72 = TRY(op_truediv(whole(72), h));
    return dict_of({{"periods", periods}, {"rule_of_72", rule_of_72}});
}

// (end / begin)^(1 / years) - 1, and the total growth end / begin - 1.
PyResult<PyValue> solve_cagr(std::span<const PyValue> in) {
    const PyValue begin = TRY(require_positive("begin_value", in[0]));
    const PyValue end = TRY(require_positive("end_value", in[1]));
    const PyValue years = TRY(require_positive("years", in[2]));
    const PyValue ratio = TRY(op_truediv(end, begin));
    // A ratio below the normal floats has lost the ending value, wholly or in part: over a
    // long horizon its root would report a growth near -100% that the values do not have.
    // Like a ratio beyond the largest float, it gives no answer.
    if (TRY(op_lt(ratio, real(DBL_MIN)))) return overflow_error();
    const PyValue k = TRY(op_truediv(whole(1), years));
    const PyValue g = TRY(op_pow(ratio, k));
    const PyValue cagr = TRY(op_sub(g, whole(1)));
    const PyValue total_growth = TRY(op_sub(TRY(op_truediv(end, begin)), whole(1)));
    return dict_of({{"cagr", cagr}, {"total_growth", total_growth}});
}

// The exact real rate (1 + i) / (1 + pi) - 1 and the approximation i - pi. The strict
// bound on the inflation rate keeps 1 + pi above zero.
PyResult<PyValue> solve_fisher_real_rate(std::span<const PyValue> in) {
    const PyValue i = TRY(require_rate("nominal_rate", in[0], real(-1.0), real(1.0)));
    const PyValue pi = TRY(require_rate("inflation_rate", in[1], real(-1.0), real(1.0)));
    const PyValue a = TRY(op_add(whole(1), i));
    const PyValue c = TRY(op_add(whole(1), pi));
    const PyValue q = TRY(op_truediv(a, c));
    const PyValue real_rate = TRY(op_sub(q, whole(1)));
    const PyValue approximate_real_rate = TRY(op_sub(i, pi));
    return dict_of({{"real_rate", real_rate}, {"approximate_real_rate", approximate_real_rate}});
}

constexpr SolverInput doubling_time_inputs[] = {required("rate")};
constexpr SolverInput cagr_inputs[] = {required("begin_value"), required("end_value"), required("years")};
constexpr SolverInput fisher_real_rate_inputs[] = {required("nominal_rate"), required("inflation_rate")};

constexpr ProcedureRow rows[] = {
    {"cagr", time_value_subsystem, cagr_inputs, solve_cagr},
    {"doubling_time", time_value_subsystem, doubling_time_inputs, solve_doubling_time},
    {"fisher_real_rate", time_value_subsystem, fisher_real_rate_inputs, solve_fisher_real_rate},
};

}  // namespace

std::span<const ProcedureRow> growth_rows() { return rows; }

}  // namespace valmora
