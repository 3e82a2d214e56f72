// Interest, discounting and rates: how a sum grows or is discounted over time, and how a
// rate quoted one way reads another way.

#include <cmath>

#include "procedures/groups.h"
#include "procedures/kernels/annuity_factors.h"
#include "procedures/kernels/near_zero.h"
#include "procedures/kernels/wide_double.h"
#include "procedures/kernels/payment_periods.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

// P r t of three floats, as written where P r is a normal double or 0. A tiny principal at a
// tiny rate falls below the smallest normal double, and losing its digits there would lose
// them from the interest over a long time: the product is taken on wide doubles instead.
PyResult<PyValue> interest_of(const PyValue& principal, const PyValue& rate, const PyValue& years) {
    const PyValue yearly = TRY(principal * rate);
    if (rate.as_float() == 0.0 || std::isnormal(yearly.as_float())) return yearly * years;
    return float_of(TRY(wide_of(principal)) * TRY(wide_of(rate)) * TRY(wide_of(years)));
}

PyResult<PyValue> solve_simple_interest(std::span<const PyValue> in) {
    const PyValue principal = TRY(require_positive("principal", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], TRY(-real(1e-300)), real(1.0)));
    const PyValue years = TRY(require_non_negative("years", in[2]));
    const PyValue interest = TRY(interest_of(principal, rate, years));
    return outputs({{"interest", interest}, {"amount", principal + interest}});
}

PyResult<PyValue> solve_present_value(std::span<const PyValue> in) {
    const PyValue future_value = TRY(require_finite("future_value", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(-1.0), real(1.0)));
    const PyValue periods = TRY(require_non_negative("periods", in[2]));
    // Near a zero rate the power would carry the rounding of 1 + rate once per period. A
    // factor below the smallest normal double may still leave a large sum an ordinary present
    // value, which then comes from the factor's roots.
    const PyValue discount_factor = TRY(compound_factor(rate, TRY(-periods)));
    const PyValue present_value = std::isnormal(discount_factor.as_float())
                                      ? TRY(future_value * discount_factor)
                                      : TRY(grown_by(future_value, rate, TRY(-periods)));
    return outputs({{"present_value", present_value}, {"discount_factor", discount_factor}});
}

// P (e^x - 1) for an exponent x taken on wide doubles: as written where x is a normal double,
// and below them, where e^x - 1 is x itself to the last bit, as the wide product, so that x
// keeps the digits a double there would not.
PyResult<PyValue> interest_of_exponent(const PyValue& principal, const WideDouble& exponent) {
    const double x = exponent.to_double();
    if (std::isnormal(x)) return principal * expm1(real(x));
    return float_of(TRY(wide_of(principal)) * exponent);
}

// Whether the exponent m t log1p(r / m) came out with all its digits: a normal double, or an
// exact 0 of a zero rate or time. A periodic rate r / m below the normal doubles has lost
// some of them on the way, though the exponent may be an ordinary number.
bool exponent_kept_its_digits(const PyValue& exponent, const PyValue& periodic_rate, const PyValue& rate,
                              const PyValue& years) {
    if (is_zero(rate) || is_zero(years)) return true;
    return is_normal(exponent) && is_normal(periodic_rate);
}

// m t log1p(r / m) on wide doubles, for a rate near zero: below the normal doubles log1p(r / m)
// is r / m itself to the last bit, and neither it nor the number of periods m t is rounded to
// a double on the way.
PyResult<WideDouble> wide_exponent(const PyValue& rate, const PyValue& m, const PyValue& years,
                                   const PyValue& periodic_rate) {
    const WideDouble log_growth = below_normal(periodic_rate) ? TRY(wide_of(rate)) / TRY(wide_of(m))
                                                              : TRY(wide_of(TRY(log1p(periodic_rate))));
    return TRY(wide_of(m)) * TRY(wide_of(years)) * log_growth;
}

// Both compounding procedures may overflow their growth factor for high rates over long
// horizons; that is the runtime's Overflow, not a message for the user, where the amount
// itself passes the largest double. A factor beyond the doubles on its own, with a principal
// that keeps the amount ordinary, is applied through its roots. Near zero the
// interest, amount - principal, is the difference of two nearly equal numbers, and the amount
// itself carries the rounding of 1 + rate / m once per period: there both come from the
// growth's exponent, the interest as its expm1.
PyResult<PyValue> solve_compound_interest(std::span<const PyValue> in) {
    const PyValue principal = TRY(require_positive("principal", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(-1.0), real(1.0)));
    const PyValue years = TRY(require_non_negative("years", in[2]));
    const PyValue m = TRY(require_period_count("periods_per_year", in[3]));
    const PyValue periodic_rate = TRY(rate / m);
    const PyValue periods = TRY(m * years);
    if (const auto x = TRY(small_exponent(periodic_rate, periods))) {
        const PyValue interest =
            TRY(exponent_kept_its_digits(*x, periodic_rate, rate, years)
                    ? principal * expm1(*x)
                    : interest_of_exponent(principal, TRY(wide_exponent(rate, m, years, periodic_rate))));
        return outputs({{"amount", principal + interest}, {"interest", interest}});
    }
    const PyValue amount = TRY(grown_by_power(principal, periodic_rate, periods));
    return outputs({{"amount", amount}, {"interest", amount - principal}});
}

PyResult<PyValue> solve_continuous_compounding(std::span<const PyValue> in) {
    const PyValue principal = TRY(require_positive("principal", in[0]));
    const PyValue rate = TRY(require_rate("rate", in[1], real(-1.0), real(1.0)));
    const PyValue years = TRY(require_non_negative("years", in[2]));
    const PyValue x = TRY(rate * years);
    const PyValue amount = TRY(grown_continuously(principal, x));
    PyValue interest = TRY(is_near_zero(x)) ? TRY(principal * expm1(x)) : TRY(amount - principal);
    // A tiny rate over a tiny time can fall below the normal doubles though a large principal
    // brings the interest back among them: the exponent's digits lost there are the interest's.
    if (product_left_the_doubles(x.as_float(), rate.as_float(), years.as_float()))
        interest = TRY(interest_of_exponent(principal, TRY(wide_of(rate)) * TRY(wide_of(years))));
    return outputs({{"amount", amount}, {"interest", interest}});
}

// (1 + r / m)^m - 1 and, the other way, m ((1 + e)^(1 / m) - 1): the growth less one that
// the annuities use, which keeps its digits near zero.
PyResult<PyValue> solve_effective_annual_rate(std::span<const PyValue> in) {
    const PyValue rate = TRY(require_rate("rate", in[0], real(-1.0), real(1.0)));
    const PyValue m = TRY(require_period_count("periods_per_year", in[1]));
    const PyValue periodic_rate = TRY(rate / m);
    return outputs({{"effective_rate", growth_less_one(periodic_rate, m)}, {"periodic_rate", periodic_rate}});
}

PyResult<PyValue> solve_nominal_rate(std::span<const PyValue> in) {
    const PyValue effective_rate = TRY(require_rate("effective_rate", in[0], real(-1.0), real(1.0)));
    const PyValue m = TRY(require_period_count("periods_per_year", in[1]));
    const PyValue periodic_rate = TRY(growth_less_one(effective_rate, TRY(1 / m)));
    return outputs({{"nominal_rate", m * periodic_rate}, {"periodic_rate", periodic_rate}});
}

constexpr SolverInput simple_interest_inputs[] = {required("principal"), required("rate"), required("years")};
constexpr SolverInput present_value_inputs[] = {required("future_value"), required("rate"), required("periods")};
constexpr SolverInput compound_interest_inputs[] = {required("principal"), required("rate"), required("years"),
                                                    optional("periods_per_year", 1)};
constexpr SolverInput continuous_compounding_inputs[] = {required("principal"), required("rate"), required("years")};
constexpr SolverInput effective_annual_rate_inputs[] = {required("rate"), required("periods_per_year")};
constexpr SolverInput nominal_rate_inputs[] = {required("effective_rate"), required("periods_per_year")};

// A high rate over a long time grows the amount past the doubles.
constexpr RangeLimit amount_past_the_doubles{"the amount", "it grows with the rate over the years"};

constexpr ProcedureRow rows[] = {
    {"compound_interest", compound_interest_inputs, solve_compound_interest, nullptr, amount_past_the_doubles},
    {"continuous_compounding", continuous_compounding_inputs, solve_continuous_compounding, nullptr,
     amount_past_the_doubles},
    {"effective_annual_rate", effective_annual_rate_inputs, solve_effective_annual_rate},
    {"nominal_rate", nominal_rate_inputs, solve_nominal_rate},
    {"present_value", present_value_inputs, solve_present_value, nullptr,
     {"the discount factor", "a negative rate grows it with every period"}},
    {"simple_interest", simple_interest_inputs, solve_simple_interest},
};

}  // namespace

std::span<const ProcedureRow> interest_rows() { return rows; }

}  // namespace valmora
