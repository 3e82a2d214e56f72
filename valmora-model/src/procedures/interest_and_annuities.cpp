/*
 * Implements the interest, discounting, annuity and perpetuity procedures of the time-value
 * subsystem. Each solver reads its inputs by position, checks them with the require_ helpers,
 * computes with the runtime's operators, and on success returns a dict of named results.
 * Level-payment annuity factors and the rate-search objective come from the annuity factor
 * kernels. The constexpr input lists fix the order and defaults of each solver's `in[i]`, and the
 * rows table binds each procedure name to its subsystem, inputs and solver for
 * `interest_and_annuities_rows`.
 */
#include "procedures/interest_and_annuities.h"

#include "procedures/annuity_factors.h"
#include "procedures/validators.h"
#include "procedures/solver_values.h"
#include "py/arithmetic.h"
#include "py/builtins.h"
#include "py/objects.h"
#include "py/power.h"
#include "py/relational.h"
#include "py/subscript.h"
#include "pymath/math_module.h"

namespace valmora {

namespace {

using namespace qor::py;

// Every row in the table at the end carries this subsystem number.
constexpr int time_value_subsystem = 6;

// The longest annuity and the most compounding periods in a year that the procedures take:
// enough for daily payments over centuries, few enough that no power runs away.
constexpr std::int64_t most_periods = 100000;

// These build runtime ints and floats, so mixed int and float arithmetic below follows the
// runtime's own kind rules.
PyValue one() { return PyValue::integer(1); }
PyValue zero() { return PyValue::integer(0); }
PyValue number(double x) { return PyValue::floating(x); }
// Negation goes through the runtime operator, which returns a result, so every caller wraps
// `minus` in TRY.
PyResult<PyValue> minus(double x) { return op_neg(number(x)); }

// A count of payments or compounding periods, as the int the formulas raise powers to.
PyResult<PyValue> require_period_count(std::string_view name, const PyValue& x) {
    // The bounds are 1 and most_periods, so no count of zero reaches `rate / m` or the `1 / m`
    // exponent in the compounding procedures.
    return require_whole_number(name, x, PyValue::integer(1), PyValue::integer(most_periods));
}

// ---- interest and discounting ----

PyResult<PyValue> solve_simple_interest(std::span<const PyValue> in) {
    const PyValue principal = TRY(require_positive("principal", in[0]));
    // Unlike the other rate checks here, the lower bound is a tiny negative number rather than -1.
    const PyValue rate = TRY(require_rate("rate", in[1], TRY(minus(1e-300)), number(1.0)));
    const PyValue years = TRY(require_non_negative("years", in[2]));
    // Interest is principal * rate * years with no compounding: 1000 at 0.05 for 3 years gives 150
    // interest and an amount of 1150.
    const PyValue interest = TRY(op_mul(TRY(op_mul(principal, rate)), years));
    return dict_of({{"interest", interest}, {"amount", TRY(op_add(principal, interest))}});
}

PyResult<PyValue> solve_present_value(std::span<const PyValue> in) {
    const PyValue future_value = TRY(require_finite("future_value", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], TRY(minus(1.0)), number(1.0)));
    const PyValue periods = TRY(require_non_negative("periods", in[2]));
    // The factor is (1 + rate) ** -periods. At rate 0.1 over 2 periods it is 1 / 1.21 ≈ 0.8264, so
    // a future value of 121 discounts to 100.
    const PyValue discount_factor = TRY(op_pow(TRY(op_add(one(), rate)), TRY(op_neg(periods))));
    return dict_of({{"present_value", TRY(op_mul(future_value, discount_factor))}, {"discount_factor", discount_factor}});
}

PyResult<PyValue> solve_effective_annual_rate(std::span<const PyValue> in) {
    const PyValue rate = TRY(require_rate("rate", in[0], TRY(minus(1.0)), number(1.0)));
    const PyValue m = TRY(require_period_count("periods_per_year", in[1]));
    // (1 + rate / m) ** m: a rate of 0.12 compounded 12 times gives 1.01 ** 12 - 1 ≈ 0.126825,
    // with a periodic rate of 0.01.
    const PyValue growth = TRY(op_pow(TRY(op_add(one(), TRY(op_truediv(rate, m)))), m));
    return dict_of({{"effective_rate", TRY(op_sub(growth, one()))}, {"periodic_rate", TRY(op_truediv(rate, m))}});
}

// Both compounding procedures may overflow their growth factor for high rates over long
// horizons; that is the runtime's Overflow, not a message for the user.
PyResult<PyValue> solve_compound_interest(std::span<const PyValue> in) {
    const PyValue principal = TRY(require_positive("principal", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], TRY(minus(1.0)), number(1.0)));
    const PyValue years = TRY(require_non_negative("years", in[2]));
    const PyValue m = TRY(require_period_count("periods_per_year", in[3]));
    const PyValue base = TRY(op_add(one(), TRY(op_truediv(rate, m))));
    // The exponent m * years may be fractional when years is not whole. 1000 at 0.06 with m = 4
    // for 2 years grows by 1.015 ** 8 ≈ 1.126493, an amount of about 1126.49.
    const PyValue growth = TRY(op_pow(base, TRY(op_mul(m, years))));
    const PyValue amount = TRY(op_mul(principal, growth));
    return dict_of({{"amount", amount}, {"interest", TRY(op_sub(amount, principal))}});
}

PyResult<PyValue> solve_continuous_compounding(std::span<const PyValue> in) {
    const PyValue principal = TRY(require_positive("principal", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], TRY(minus(1.0)), number(1.0)));
    const PyValue years = TRY(require_non_negative("years", in[2]));
    // Growth is exp(rate * years): 0.05 over 10 years gives e ** 0.5 ≈ 1.648721.
    const PyValue growth = TRY(math_call("exp", TRY(op_mul(rate, years))));
    const PyValue amount = TRY(op_mul(principal, growth));
    return dict_of({{"amount", amount}, {"interest", TRY(op_sub(amount, principal))}});
}

PyResult<PyValue> solve_nominal_rate(std::span<const PyValue> in) {
    const PyValue effective_rate = TRY(require_rate("effective_rate", in[0], TRY(minus(1.0)), number(1.0)));
    const PyValue m = TRY(require_period_count("periods_per_year", in[1]));
    // This inverts effective_annual_rate by taking the m-th root of the annual growth. An
    // effective rate of 0.126825 with m = 12 gives a periodic rate ≈ 0.01 and a nominal rate ≈
    // 0.12.
    const PyValue growth = TRY(op_pow(TRY(op_add(one(), effective_rate)), TRY(op_truediv(one(), m))));
    const PyValue periodic_rate = TRY(op_sub(growth, one()));
    return dict_of({{"nominal_rate", TRY(op_mul(m, periodic_rate))}, {"periodic_rate", periodic_rate}});
}

// ---- annuities and perpetuities ----

PyResult<PyValue> solve_sinking_fund(std::span<const PyValue> in) {
    const PyValue future_value = TRY(require_positive("future_value", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], TRY(minus(1.0)), number(1.0)));
    const PyValue n = TRY(require_period_count("periods", in[2]));
    const PyValue due = TRY(require_timing(in[3]));
    // With a payment of 1.0 the kernel returns the future value of one unit per period, so
    // dividing the target by it gives the level payment. At a rate of 0 over 10 periods the factor
    // is 10 and the payment is a tenth of the target.
    const PyValue factor = TRY(annuity_future_value_factor(number(1.0), rate, n, due));
    return dict_of({{"payment", TRY(op_truediv(future_value, factor))}});
}

PyResult<PyValue> solve_future_value_annuity(std::span<const PyValue> in) {
    const PyValue payment = TRY(require_finite("payment", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], TRY(minus(1.0)), number(1.0)));
    const PyValue n = TRY(require_period_count("periods", in[2]));
    const PyValue due = TRY(require_timing(in[3]));
    return dict_of({{"future_value", TRY(annuity_future_value_factor(payment, rate, n, due))}});
}

// The present value of the payments falls as the rate rises, so one rate in (-99%, 99%)
// at most matches it; bisection finds it to adjacent doubles. The first midpoint is 0.0,
// where the gap is exactly PMT n - PV.
PyResult<PyValue> solve_annuity_rate(std::span<const PyValue> in) {
    const PyValue present_value = TRY(require_positive("present_value", in[0]));
    const PyValue payment = TRY(require_positive("payment", in[1]));
    const PyValue n = TRY(require_period_count("periods", in[2]));
    const PyValue due = TRY(require_timing(in[3]));
    // `gap` is a callable runtime function value. `call_value(gap, r)` gives the present value of
    // the payments at rate r less `present_value`, and an overflow there counts as +inf.
    const PyValue gap = annuity_rate_gap(payment, n, due, present_value);
    PyValue lo = TRY(minus(0.99));
    PyValue hi = number(0.99);
    // The bracket needs the gap positive at -99% and negative at 99%, a sign change that puts the
    // root between them. The && skips evaluating the high end when the low end already fails.
    const bool bracketed = TRY(op_lt(zero(), TRY(call_value(gap, lo)))) && TRY(op_lt(TRY(call_value(gap, hi)), zero()));
    TRY(message_if_false(PyValue::boolean(bracketed),
                         make_str("no rate between -99% and 99% per period gives this present value")));
    // The loop is capped at 200 halvings. It can also stop earlier, when no double lies strictly
    // between the ends.
    const std::int64_t most_halvings = TRY(to_machine_int(PyValue::integer(200)));
    for (std::int64_t step = 0; step < most_halvings; ++step) {
        const PyValue mid = TRY(op_truediv(TRY(op_add(lo, hi)), PyValue::integer(2)));
        // Membership in the tuple tests by equality, so a midpoint that rounds onto either end is
        // detected here.
        if (TRY(op_contains(make_tuple({lo, hi}), mid))) break;  // lo and hi are adjacent doubles
        // Because the present value falls as the rate rises, a positive gap means the rate is
        // still too low, so the root lies above mid.
        if (TRY(op_lt(zero(), TRY(call_value(gap, mid))))) {
            lo = mid;
        } else {
            hi = mid;  // a gap of exactly 0 moves hi too
        }
    }
    // The answer is the midpoint of the final bracket. When the loop broke on adjacent doubles,
    // this rounds onto one of them.
    return dict_of({{"rate", TRY(op_truediv(TRY(op_add(lo, hi)), PyValue::integer(2)))}});
}

// Payments C, C(1 + g), ... at the end of n periods. Rates within 1e-15 of each other count
// as equal: the general form would divide by a difference that is nothing but rounding.
PyResult<PyValue> solve_growing_annuity(std::span<const PyValue> in) {
    const PyValue first_payment = TRY(require_finite("first_payment", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], TRY(minus(1.0)), number(1.0)));
    const PyValue growth = TRY(require_rate("growth", in[2], TRY(minus(1.0)), number(1.0)));
    const PyValue n = TRY(require_period_count("periods", in[3]));
    PyValue present_value;
    // In this branch each discounted payment is C / (1 + r), so the sum is C n / (1 + r). For C =
    // 100, r = g = 0.05 and n = 10 that is 1000 / 1.05 ≈ 952.38.
    if (TRY(op_lt(TRY(builtin_abs(TRY(op_sub(rate, growth)))), number(1e-15)))) {
        const PyValue all_payments = TRY(op_mul(first_payment, n));
        present_value = TRY(op_truediv(all_payments, TRY(op_add(one(), rate))));
    } else {
        const PyValue level = TRY(op_truediv(first_payment, TRY(op_sub(rate, growth))));
        const PyValue grown = TRY(op_add(one(), growth));
        const PyValue ratio = TRY(op_truediv(grown, TRY(op_add(one(), rate))));
        // Here PV = C / (r - g) * (1 - ((1 + g) / (1 + r)) ** n). For C = 100, r = 0.1, g = 0.05,
        // n = 2: 2000 * (1 - 0.911157) ≈ 177.69, matching 100 / 1.1 + 105 / 1.21.
        present_value = TRY(op_mul(level, TRY(op_sub(one(), TRY(op_pow(ratio, n))))));
    }
    // The future value compounds the present value forward to the end of period n, whichever
    // branch produced it.
    const PyValue future_value = TRY(op_mul(present_value, TRY(op_pow(TRY(op_add(one(), rate)), n))));
    return dict_of({{"present_value", present_value}, {"future_value", future_value}});
}

PyResult<PyValue> solve_growing_perpetuity(std::span<const PyValue> in) {
    const PyValue first_payment = TRY(require_finite("first_payment", in[0]));
    // The rate's lower bound is 0 rather than -1, and the check below needs growth < rate, so r -
    // g is positive. Example: C = 5, r = 0.08, g = 0.03 gives 100.
    const PyValue rate = TRY(require_rate("rate", in[1], number(0.0), number(1.0)));
    const PyValue growth = TRY(require_rate("growth", in[2], TRY(minus(1.0)), number(1.0)));
    TRY(message_if_false(PyValue::boolean(TRY(op_lt(growth, rate))),
                         make_str("the discount rate must exceed the growth rate (otherwise the value is infinite)")));
    return dict_of({{"present_value", TRY(op_truediv(first_payment, TRY(op_sub(rate, growth))))}});
}

PyResult<PyValue> solve_present_value_annuity(std::span<const PyValue> in) {
    const PyValue payment = TRY(require_finite("payment", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], TRY(minus(1.0)), number(1.0)));
    const PyValue n = TRY(require_period_count("periods", in[2]));
    const PyValue due = TRY(require_timing(in[3]));
    return dict_of({{"present_value", TRY(annuity_present_value(payment, rate, n, due))}});
}

PyResult<PyValue> solve_perpetuity(std::span<const PyValue> in) {
    const PyValue payment = TRY(require_finite("payment", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], number(0.0), number(1.0)));
    const PyValue due = TRY(require_timing(in[2]));
    // The timing flag is the int 1 or 0. For payments due, the first one is at time zero, which
    // adds one period of growth: 10 at 0.05 is 200 ordinary and 210 due.
    const PyValue k = truth_value(due) ? TRY(op_add(one(), rate)) : one();
    return dict_of({{"present_value", TRY(op_mul(TRY(op_truediv(payment, rate)), k))}});
}

PyResult<PyValue> solve_number_of_periods(std::span<const PyValue> in) {
    const PyValue present_value = TRY(require_positive("present_value", in[0]));
    const PyValue payment = TRY(require_positive("payment", in[1]));
    const PyValue rate = TRY(require_rate("rate", in[2], number(0.0), number(1.0)));
    const PyValue due = TRY(require_timing(in[3]));
    // A payment at the start of a period is treated as an end-of-period payment grown by one
    // period's interest.
    const PyValue effective_payment = truth_value(due) ? TRY(op_mul(payment, TRY(op_add(one(), rate)))) : payment;
    // A payment near the top of the double range grown by one period's interest leaves it;
    // as +inf it would cover any interest and give 0 periods, so it is refused like any
    // other result beyond the double range.
    if (!TRY(math_call("isfinite", effective_payment)).as_bool()) return overflow_error();
    const PyValue interest = TRY(op_mul(present_value, rate));
    // Equality is refused too, because it would make the unpaid share 0 and its log undefined.
    if (!TRY(op_lt(interest, effective_payment))) {
        return value_error("the payment does not even cover the interest: the loan is never repaid");
    }
    // n = -ln(1 - rP / A) / ln(1 + r), left fractional rather than rounded. For P = 1000, A = 100,
    // r = 0.05 (ordinary): the share is 0.5, giving 0.693147 / 0.048790 ≈ 14.21 periods.
    const PyValue unpaid_share = TRY(op_sub(one(), TRY(op_truediv(interest, effective_payment))));
    const PyValue periods = TRY(op_truediv(TRY(op_neg(TRY(math_call("log", unpaid_share)))),
                                           TRY(math_call("log", TRY(op_add(one(), rate))))));
    return dict_of({{"periods", periods}});
}

// Each list's order is the order the matching solver reads `in[i]`. Optional entries carry
// defaults, such as a `periods_per_year` of 1 or a timing of "ordinary".
constexpr SolverInput simple_interest_inputs[] = {required("principal"), required("rate"), required("years")};
constexpr SolverInput present_value_inputs[] = {required("future_value"), required("rate"), required("periods")};
constexpr SolverInput effective_annual_rate_inputs[] = {required("rate"), required("periods_per_year")};
constexpr SolverInput compound_interest_inputs[] = {required("principal"), required("rate"), required("years"),
                                                    optional("periods_per_year", 1)};
constexpr SolverInput continuous_compounding_inputs[] = {required("principal"), required("rate"), required("years")};
constexpr SolverInput nominal_rate_inputs[] = {required("effective_rate"), required("periods_per_year")};
constexpr SolverInput sinking_fund_inputs[] = {required("future_value"), required("rate"), required("periods"),
                                               optional("timing", "ordinary")};
constexpr SolverInput present_value_annuity_inputs[] = {required("payment"), required("rate"), required("periods"),
                                                        optional("timing", "ordinary")};
constexpr SolverInput future_value_annuity_inputs[] = {required("payment"), required("rate"), required("periods"),
                                                       optional("timing", "ordinary")};
constexpr SolverInput annuity_rate_inputs[] = {required("present_value"), required("payment"), required("periods"),
                                               optional("timing", "ordinary")};
constexpr SolverInput growing_annuity_inputs[] = {required("first_payment"), required("rate"), required("growth"),
                                                  required("periods")};
constexpr SolverInput growing_perpetuity_inputs[] = {required("first_payment"), required("rate"), required("growth")};
constexpr SolverInput perpetuity_inputs[] = {required("payment"), required("rate"), optional("timing", "ordinary")};
constexpr SolverInput number_of_periods_inputs[] = {required("present_value"), required("payment"), required("rate"),
                                                    optional("timing", "ordinary")};

// Each row ties a procedure name to this file's subsystem, its input list and its solver. The rows
// are listed alphabetically by name.
constexpr ProcedureRow rows[] = {
    {"annuity_rate", time_value_subsystem, annuity_rate_inputs, solve_annuity_rate},
    {"compound_interest", time_value_subsystem, compound_interest_inputs, solve_compound_interest},
    {"continuous_compounding", time_value_subsystem, continuous_compounding_inputs, solve_continuous_compounding},
    {"effective_annual_rate", time_value_subsystem, effective_annual_rate_inputs, solve_effective_annual_rate},
    {"future_value_annuity", time_value_subsystem, future_value_annuity_inputs, solve_future_value_annuity},
    {"growing_annuity", time_value_subsystem, growing_annuity_inputs, solve_growing_annuity},
    {"growing_perpetuity", time_value_subsystem, growing_perpetuity_inputs, solve_growing_perpetuity},
    {"nominal_rate", time_value_subsystem, nominal_rate_inputs, solve_nominal_rate},
    {"number_of_periods", time_value_subsystem, number_of_periods_inputs, solve_number_of_periods},
    {"perpetuity", time_value_subsystem, perpetuity_inputs, solve_perpetuity},
    {"present_value", time_value_subsystem, present_value_inputs, solve_present_value},
    {"present_value_annuity", time_value_subsystem, present_value_annuity_inputs, solve_present_value_annuity},
    {"simple_interest", time_value_subsystem, simple_interest_inputs, solve_simple_interest},
    {"sinking_fund", time_value_subsystem, sinking_fund_inputs, solve_sinking_fund},
};

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const ProcedureRow> interest_and_annuities_rows() { return rows; }

}  // namespace valmora
