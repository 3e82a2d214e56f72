#pragma once

// Where the closed forms of rates and compound growth lose digits near zero. Rounding
// 1 + rate to a double moves it by up to 1.1e-16, which is 1.1e-16 / rate of the rate, and a
// difference of two nearly equal numbers, such as (1 + rate) ** periods - 1 near zero, keeps
// only 1.1e-16 / size of it as correct. Below `near_zero` in size either loses more than 1e-12
// of the answer, so the procedures use an equal form there (log1p, expm1 and the like) and
// keep the closed form, to the bit, elsewhere.
//
// Outside the zone the closed forms still carry up to 1.1e-16 / rate of themselves, so about
// 1.1e-12 just above it, and a plain power over n periods carries some n x 1.1e-16 more, which
// passes 1e-12 beyond about 10,000 periods. A result that is itself a difference of such
// figures, the interest a loan's payments paid or the change of a bond's price, magnifies
// their rounding by as much as it cancels: those procedures switch on how far it cancels, not
// on the rate alone.

#include <optional>

#include "py/result.h"
#include "py/value.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

inline constexpr double near_zero = 1e-4;

// abs(x) < near_zero.
PyResult<bool> is_near_zero(const PyValue& x);

// The exponent x = periods * log1p(rate) of (1 + rate) ** periods, where the rate or x is near
// zero, so that expm1(x) and exp(x) stand for that power less one and the power itself;
// nothing elsewhere. Nothing too at or below -1, where log1p has no value and the closed forms
// give the runtime's own error, and where x is NaN (infinitely many periods at a zero rate,
// where the power is exactly 1).
PyResult<std::optional<PyValue>> small_exponent(const PyValue& rate, const PyValue& periods);

// (1 + rate) ** periods, or exp of its small exponent where the rate or that exponent is near
// zero: there the power would carry the rounding of 1 + rate once for every period.
PyResult<PyValue> compound_factor(const PyValue& rate, const PyValue& periods);

// amount * compound_factor(rate, periods) and amount * e ** exponent, of a float amount, as
// written wherever the factor is a normal double (or the amount is 0). Where the factor alone
// passes the largest double (the runtime's Overflow) or falls below the smallest normal one,
// although the product may be an ordinary number (a tiny sum grown over centuries, a huge one
// discounted over them), the amount is multiplied four times by the factor's fourth root,
// every partial product lying between the amount and the result. A result past the largest
// double is then the Overflow it is.
PyResult<PyValue> grown_by(const PyValue& amount, const PyValue& rate, const PyValue& periods);
// The same with the whole factor (1 + rate) ** periods as written, for a caller that has
// already found the rate and its exponent away from zero.
PyResult<PyValue> grown_by_power(const PyValue& amount, const PyValue& rate, const PyValue& periods);
PyResult<PyValue> grown_continuously(const PyValue& amount, const PyValue& exponent);

// The growth from `begin` to `end`, both positive, in total and per period over `periods`.
struct GrowthBetween {
    PyValue total;       // end / begin - 1
    PyValue per_period;  // (end / begin) ** (1 / periods) - 1
};

// Both rates as written, except near zero, where they cancel: where the two values are nearly
// equal, rounding their ratio takes most of the growth's digits, so the total is the exact
// difference end - begin over begin; and where the rate per period is near zero, it is expm1
// of its exponent ln(end / begin) / periods. Where end / begin passes the largest double, so
// does the total, and the rate per period is expm1 of (ln end - ln begin) / periods.
PyResult<GrowthBetween> growth_between(const PyValue& begin, const PyValue& end, const PyValue& periods);

// a * b / c of three floats (c not 0), as written wherever a * b is a normal double or 0. Where
// the product passes the largest double or falls below the smallest normal one, although the
// quotient may be an ordinary number (an amount near the largest double times a price level
// over another), it is taken on wide doubles: the same two roundings, the powers of two apart.
PyResult<PyValue> product_over(const PyValue& a, const PyValue& b, const PyValue& c);

// growth_between, also where end / begin falls below the smallest normal double and keeps few
// of its digits or none: there the total is that ratio less 1 (-1 to the last bit) and the rate
// per period expm1 of ln(end) - ln(begin) over the periods, which no ratio rounds.
PyResult<GrowthBetween> growth_between_any(const PyValue& begin, const PyValue& end, const PyValue& periods);

// The second-order remainders of two first-order forms, x - log1p(x) and x + expm1(-x), each
// about x^2 / 2 near zero, where the differences as written would cancel all but
// 1.1e-16 / x of their digits. Below 0.1 in size they are summed as their power series,
// x^2/2 - x^3/3 + x^4/4 - ... and x^2/2! - x^3/3! + x^4/4! - ..., until a term no longer
// changes the sum; beyond, the differences lose fewer than two digits and are taken as written.
PyResult<PyValue> rate_less_log1p(const PyValue& x);
PyResult<PyValue> exponent_less_decay(const PyValue& x);

}  // namespace valmora
