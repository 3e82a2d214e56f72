#pragma once

// What the option procedures share: reading an option's market inputs, the Black-Scholes-
// Merton prices with a continuous dividend yield, the standard normal distribution, the
// payoffs at expiry and the price as a function of the volatility. All of them compute
// with the runtime's operators, so the kinds of the operands and the order of the steps
// decide the exact bits of the results.

#include "procedures/kernels/wide_double.h"
#include "py/result.h"
#include "py/value.h"
#include "solving/range_limits.h"

namespace valmora {

using qor::py::PyResult;
using qor::py::PyValue;

// An option's six market inputs as the pricing takes them, each a float.
struct OptionInputs {
    PyValue spot;            // above 0
    PyValue strike;          // above 0
    PyValue time;            // years to expiry, above 0
    PyValue rate;            // continuously compounded, strictly between -1 and 1
    PyValue volatility;      // annual, above 0 and below 5
    PyValue dividend_yield;  // continuous, strictly between -1 and 1
};

// Validates spot, strike, time, rate, dividend_yield and then volatility: the two rates
// before the volatility, whose last check catches a percentage typed as a number (20 for
// 20%). Only the first refused input is reported, as a Value error with the user's
// message. A procedure without a volatility passes 0.2, which every check accepts.
PyResult<OptionInputs> require_option_inputs(const PyValue& spot, const PyValue& strike, const PyValue& time,
                                             const PyValue& rate, const PyValue& volatility,
                                             const PyValue& dividend_yield);

// Whether `option_type` names the call: "call" or "put" exactly, else a Value error with the
// user's message.
PyResult<bool> require_option_type(const PyValue& option_type);

struct BlackScholesPrices {
    PyValue d1;
    PyValue d2;
    PyValue call;
    PyValue put;
};

// The European prices C = S e^-qT N(d1) - K e^-rT N(d2) and P = K e^-rT N(-d2) - S e^-qT N(-d1),
// with d1 = (ln(S/K) + (r - q + s^2/2) T) / (s sqrt(T)) and d2 = d1 - s sqrt(T). The inputs
// are not checked: a spot or strike that is not positive fails in the logarithm, a discount
// beyond the doubles in exp. Where a step of d1 or of a price passes beyond the doubles or
// below them, that part is taken on wide doubles; a d1 past the largest double comes out
// infinite, the limit the prices take, and so does a price past it. An s sqrt(T) below the
// smallest double with such a d1 is refused with a Value error.
PyResult<BlackScholesPrices> black_scholes_prices(const PyValue& spot, const PyValue& strike, const PyValue& time,
                                                  const PyValue& rate, const PyValue& volatility,
                                                  const PyValue& dividend_yield);

// X e^(-rate T), the plain product, or, where the discount factor passes below the smallest
// double, the product on wide doubles, which a large X can bring back among the ordinary
// doubles (a product past the largest double stays infinite).
PyResult<PyValue> discounted(const PyValue& amount, const PyValue& rate, const PyValue& time);

// N(x) = 0.5 erfc(-x / sqrt(2)), which keeps its digits far into the lower tail.
PyResult<PyValue> normal_cdf(const PyValue& x);
// phi(x) = exp(-x^2 / 2) / sqrt(2 pi).
PyResult<PyValue> normal_pdf(const PyValue& x);

// Function values of one argument, the underlying's price s at expiry: max(s - strike, 0.0)
// and max(strike - s, 0.0), a difference of zero kept as it is. A call without an argument
// subtracts None and fails with the runtime's error.
PyValue call_payoff(PyValue strike);
PyValue put_payoff(PyValue strike);

// A function value of one argument, a volatility: the Black-Scholes price of the call when
// `option_type` is "call", else of the put. The volatility is not checked. The parts of
// the price that do not depend on the volatility are worked out once, by the same steps,
// so every call gives the bits the whole formula gives.
PyResult<PyValue> option_price_at_volatility(const OptionInputs& market, const PyValue& option_type);

// e^y, N(x) and phi(x) as wide doubles. Where the plain double is an ordinary number it is
// the result, bit for bit: e^y is exp(y), N(x) is 0.5 erfc(-x / sqrt(2)) and
// phi(x) is exp(-x^2 / 2) / sqrt(2 pi), the steps of normal_cdf and normal_pdf. Far in the
// lower tail, where those pass below the smallest double, N and phi keep their digits.
WideDouble wide_exp(double y);
WideDouble wide_normal_cdf(double x);
WideDouble wide_normal_pdf(double x);

// What a negative rate or dividend yield grows past over a long time: the price discounts.
inline constexpr RangeLimit discount_past_the_doubles{"a discount factor over the time",
                                                      "a negative rate or dividend yield grows it without bound"};

}  // namespace valmora
