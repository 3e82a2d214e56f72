// The steady state of the Solow growth model with y = A k^alpha per effective worker, in
// closed form: where saving s A k^alpha just replaces the capital lost to population growth,
// technology growth and depreciation, (n + g + delta) k; and the golden rule, the saving rate
// (alpha) and capital that maximise steady-state consumption.

#include <string_view>

#include "procedures/groups.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr double cancelled_share = 1e-3;

constexpr std::string_view shares_message = "saving_rate and alpha are decimals between 0 and 1";
constexpr std::string_view break_even_message = "population growth + technology growth + depreciation must be positive";

// Why a steady-state capital passes the largest double.
constexpr std::string_view power_cause = "its power 1 / (1 - alpha) grows without bound as alpha nears 1";

// n + g + delta, added in this order. Where a falling population cancels all but 1e-3 of
// the rates' sizes, the rounding of n + g would be more than some 2e-13 of the sum, so the
// three are added exactly and rounded once.
PyResult<PyValue> break_even_rate(const PyValue& n, const PyValue& g, const PyValue& delta) {
    const PyValue plain = TRY((n + g) + delta);
    const PyValue scale = TRY((abs(n) + abs(g)) + delta);
    if (!TRY(abs(plain) < TRY(scale * cancelled_share))) return plain;
    return fsum(qor::py::make_list({n, g, delta}));
}

// The output A k^alpha. Where saving next to nothing leaves the capital below the normal
// doubles, the output is still an ordinary number, A (sA/d)^(alpha/(1 - alpha)), and is taken
// in logarithms, the saving's from its factors.
PyResult<PyValue> steady_output(const PyValue& k, const PyValue& a, const PyValue& alpha, const PyValue& e,
                                const PyValue& s, const PyValue& d) {
    if (!below_normal(k)) return a * pow(k, alpha);
    return exp(log(a) + (alpha * e) * ((log(s) + log(a)) - log(d)));
}

// base^e, a steady-state capital, or where that passes the largest double the refusal naming
// it: with alpha near 1 the exponent is large and a base above 1 raises the power past the
// doubles, the steady state's capital and the golden rule's each for bases of their own.
PyResult<PyValue> capital_named(std::string_view quantity, const PyResult<PyValue>& base, const PyValue& e) {
    PyResult<PyValue> capital = pow(base, e);
    if (overflowed(capital)) return beyond_largest({quantity, power_cause});
    return capital;
}

// k* = (s A / d)^(1/(1 - alpha)) with d = n + g + delta.
PyResult<PyValue> solve_solow_steady_state(std::span<const PyValue> in) {
    const PyValue s = TRY(require_finite("saving_rate", in[0]));
    const PyValue alpha = TRY(require_finite("alpha", in[3]));
    TRY(refuse_unless(TRY(0 < s) && TRY(s < 1) && TRY(0 < alpha) && TRY(alpha < 1), shares_message));
    const PyValue n = TRY(require_rate("population_growth", in[1], real(-1.0), real(1.0)));
    const PyValue delta = TRY(require_rate("depreciation", in[2], real(0.0), real(1.0)));
    const PyValue g = TRY(require_rate("technology_growth", in[4], real(-1.0), real(1.0)));
    const PyValue a = TRY(require_positive("productivity", in[5]));
    const PyValue d = TRY(break_even_rate(n, g, delta));
    TRY(refuse_unless(TRY(0 < d), break_even_message));
    const PyValue e = TRY(1 / (1 - alpha));
    const PyValue k = TRY(capital_named("the steady-state capital", (s * a) / d, e));
    const PyValue y = TRY(steady_output(k, a, alpha, e, s, d));
    return outputs({{"capital", k},
                    {"output", y},
                    {"consumption", (1 - s) * y},
                    {"golden_rule_saving", alpha},
                    {"golden_rule_capital", capital_named("the golden-rule capital", (alpha * a) / d, e)}});
}

constexpr SolverInput solow_inputs[] = {required("saving_rate"),         required("population_growth"),
                                        required("depreciation"),        required("alpha"),
                                        optional("technology_growth", 0.0), optional("productivity", 1.0)};

constexpr ProcedureRow rows[] = {
    {"solow_steady_state", solow_inputs, solve_solow_steady_state, nullptr,
     {"the steady-state capital", power_cause}},
};

}  // namespace

std::span<const ProcedureRow> solow_rows() { return rows; }

}  // namespace valmora
