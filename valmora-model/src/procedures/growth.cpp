// Growth rates and real rates: how long a sum takes to double, the average yearly growth
// between two values, and a nominal rate net of inflation.

#include <cfloat>
#include <cmath>

#include "procedures/groups.h"
#include "procedures/kernels/near_zero.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

// periods = ln 2 / ln(1 + r), with the rule-of-72 estimate 72 / (100 r) beside it. Near a
// zero rate 1 + r keeps few of the rate's digits (at 1e-15 the periods came out 10% short),
// so ln(1 + r) is taken as log1p(r) there.
PyResult<PyValue> solve_doubling_time(std::span<const PyValue> in) {
    const PyValue rate = TRY(require_rate("rate", in[0], real(0.0), real(1.0)));
    const PyValue log_growth = TRY(is_near_zero(rate)) ? TRY(log1p(rate)) : TRY(log(1 + rate));
    return outputs({{"periods", log(whole(2)) / log_growth}, {"rule_of_72", 72 / (100 * rate)}});
}

// (end / begin)^(1 / years) - 1, and the total growth end / begin - 1, each keeping its
// digits near zero (within 1e-12 of each other the values lost 11% of them to the ratio).
PyResult<PyValue> solve_cagr(std::span<const PyValue> in) {
    const PyValue begin = TRY(require_positive("begin_value", in[0]));
    const PyValue end = TRY(require_positive("end_value", in[1]));
    const PyValue years = TRY(require_positive("years", in[2]));
    // A ratio below the normal floats has lost the ending value, wholly or in part: over a
    // long horizon its root would report a growth near -100% that the values do not have.
    if (TRY(end / begin < DBL_MIN)) {
        return vanished("end_value / begin_value",
                        std::log10(end.as_float()) - std::log10(begin.as_float()),
                        "the growth between them is lost with it");
    }
    const GrowthBetween growth = TRY(growth_between(begin, end, years));
    return outputs({{"cagr", growth.per_period}, {"total_growth", growth.total}});
}

// The exact real rate (1 + i) / (1 + pi) - 1 and the approximation i - pi. The strict
// bound on the inflation rate keeps 1 + pi above zero. Where the real rate is near zero the
// first form cancels (inflation within 1e-12 of the nominal rate lost 0.08% of it); the equal
// (i - pi) / (1 + pi) keeps its digits.
PyResult<PyValue> solve_fisher_real_rate(std::span<const PyValue> in) {
    const PyValue i = TRY(require_rate("nominal_rate", in[0], real(-1.0), real(1.0)));
    const PyValue pi = TRY(require_rate("inflation_rate", in[1], real(-1.0), real(1.0)));
    const PyValue difference = TRY(i - pi);
    const PyValue real_rate = TRY(is_near_zero(difference)) ? TRY(difference / (1 + pi)) : TRY((1 + i) / (1 + pi) - 1);
    return outputs({{"real_rate", real_rate}, {"approximate_real_rate", difference}});
}

constexpr SolverInput doubling_time_inputs[] = {required("rate")};
constexpr SolverInput cagr_inputs[] = {required("begin_value"), required("end_value"), required("years")};
constexpr SolverInput fisher_real_rate_inputs[] = {required("nominal_rate"), required("inflation_rate")};

constexpr ProcedureRow rows[] = {
    {"cagr", cagr_inputs, solve_cagr, nullptr,
     {"the yearly growth (end_value / begin_value) ** (1 / years)"}},
    {"doubling_time", doubling_time_inputs, solve_doubling_time},
    {"fisher_real_rate", fisher_real_rate_inputs, solve_fisher_real_rate},
};

}  // namespace

std::span<const ProcedureRow> growth_rows() { return rows; }

}  // namespace valmora
