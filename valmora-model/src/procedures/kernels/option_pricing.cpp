#include "procedures/kernels/option_pricing.h"

#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>

#include "procedures/kernels/float_steps.h"
#include "py/convert.h"
#include "py/function.h"
#include "py/objects.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

using namespace formula;

namespace {

constexpr std::string_view percentage_volatility_message = "volatility is a decimal (20% = 0.2)";
constexpr std::string_view option_type_message = "option_type is call or put";

// A volatility of 5 (500%) or more is a percentage typed as a number.
constexpr std::int64_t largest_volatility = 5;

// math.erfc of the runtime, the same libm call on the argument's double.
PyResult<PyValue> erfc(const PyResult<PyValue>& x) {
    if (!x) return std::unexpected(x.error());
    return real(std::erfc(TRY(qor::py::value_to_float(*x))));
}

// normal_cdf on a double: 0.5 erfc(-x / sqrt(2)), the same steps (sqrt(2) is the double
// math.sqrt(2) gives).
PyResult<double> cdf_of(double x) {
    static const double root_two = std::sqrt(2.0);
    const double scaled = TRY(float_steps::divide(-x, root_two));
    return float_steps::multiply(0.5, std::erfc(scaled));
}

// (S e^-qT) N(d1) - (K e^-rT) N(d2), and the put's K e^-rT N(-d2) - S e^-qT N(-d1).
PyResult<PyValue> call_price(const PyValue& spot_discounted, const PyValue& strike_discounted, const PyValue& d1,
                             const PyValue& d2) {
    return spot_discounted * normal_cdf(d1) - strike_discounted * normal_cdf(d2);
}

PyResult<PyValue> put_price(const PyValue& spot_discounted, const PyValue& strike_discounted, const PyValue& d1,
                            const PyValue& d2) {
    return strike_discounted * normal_cdf(TRY(-d2)) - spot_discounted * normal_cdf(TRY(-d1));
}

// max(difference, 0.0), the difference first, so that a zero difference is kept as it is.
PyResult<PyValue> payoff_of(PyResult<PyValue> difference) { return max_of(difference, real(0.0)); }

// The argument of a function value of one argument; None when it was called without one.
PyValue first_argument(std::span<const PyValue> arguments) {
    return arguments.empty() ? PyValue::none() : arguments.front();
}

}  // namespace

PyResult<OptionInputs> require_option_inputs(const PyValue& spot, const PyValue& strike, const PyValue& time,
                                             const PyValue& rate, const PyValue& volatility,
                                             const PyValue& dividend_yield) {
    PyValue s = TRY(require_positive("spot", spot));
    PyValue k = TRY(require_positive("strike", strike));
    PyValue t = TRY(require_positive("time", time));
    PyValue r = TRY(require_rate("rate", rate, TRY(-real(1.0)), real(1.0)));
    PyValue q = TRY(require_rate("dividend_yield", dividend_yield, TRY(-real(1.0)), real(1.0)));
    PyValue sigma = TRY(require_positive("volatility", volatility));
    TRY(refuse_unless(TRY(sigma < largest_volatility), percentage_volatility_message));
    return OptionInputs{std::move(s), std::move(k), std::move(t), std::move(r), std::move(sigma), std::move(q)};
}

PyResult<bool> require_option_type(const PyValue& option_type) {
    const bool call = option_type == qor::py::make_str("call");
    TRY(refuse_unless(call || option_type == qor::py::make_str("put"), option_type_message));
    return call;
}

PyResult<BlackScholesPrices> black_scholes_prices(const PyValue& spot, const PyValue& strike, const PyValue& time,
                                                  const PyValue& rate, const PyValue& volatility,
                                                  const PyValue& dividend_yield) {
    const PyValue sst = TRY(volatility * sqrt(time));
    if (is_zero(sst)) {
        return vanished("volatility times the square root of time",
                        std::log10(TRY(qor::py::value_to_float(volatility))) +
                            std::log10(TRY(qor::py::value_to_float(time))) / 2,
                        "d1 and d2 divide by it");
    }
    const PyValue log_moneyness = TRY(log(spot / strike));
    const PyValue drift = TRY((rate - dividend_yield) + (volatility * volatility) / 2);
    const PyValue d1 = TRY((log_moneyness + drift * time) / sst);
    const PyValue d2 = TRY(d1 - sst);
    const PyValue spot_discounted = TRY(spot * exp((-dividend_yield) * time));
    const PyValue strike_discounted = TRY(strike * exp((-rate) * time));
    PyValue call = TRY(call_price(spot_discounted, strike_discounted, d1, d2));
    PyValue put = TRY(put_price(spot_discounted, strike_discounted, d1, d2));
    return BlackScholesPrices{d1, d2, std::move(call), std::move(put)};
}

PyResult<PyValue> normal_cdf(const PyValue& x) { return 0.5 * erfc((-x) / sqrt(whole(2))); }

PyResult<PyValue> normal_pdf(const PyValue& x) {
    return exp(((-x) * x) / 2) / sqrt(2 * real(std::numbers::pi));
}

PyValue call_payoff(PyValue strike) {
    return qor::py::make_function([strike = std::move(strike)](std::span<const PyValue> arguments) {
        return payoff_of(first_argument(arguments) - strike);
    });
}

PyValue put_payoff(PyValue strike) {
    return qor::py::make_function([strike = std::move(strike)](std::span<const PyValue> arguments) {
        return payoff_of(strike - first_argument(arguments));
    });
}

PyResult<PyValue> option_price_at_volatility(const OptionInputs& market, const PyValue& option_type) {
    // The steps of black_scholes_prices that leave out the volatility, on the same operands,
    // so that their bits are the same. A bisection prices the option some sixty times, so
    // the steps that remain run on doubles (float_steps).
    struct Fixed {
        double time, root_time, log_moneyness, carry, spot_discounted, strike_discounted;
        bool call;
    };
    const auto as_double = [](const PyResult<PyValue>& x) -> PyResult<double> {
        if (!x) return std::unexpected(x.error());
        return qor::py::value_to_float(*x);
    };
    const Fixed fixed{TRY(as_double(market.time)),
                      TRY(as_double(sqrt(market.time))),
                      TRY(as_double(log(market.spot / market.strike))),
                      TRY(as_double(market.rate - market.dividend_yield)),
                      TRY(as_double(market.spot * exp((-market.dividend_yield) * market.time))),
                      TRY(as_double(market.strike * exp((-market.rate) * market.time))),
                      option_type == qor::py::make_str("call")};
    return qor::py::make_function([fixed](std::span<const PyValue> arguments) -> PyResult<PyValue> {
        using namespace float_steps;
        // A volatility that is not a number fails as the runtime's arithmetic does.
        const PyValue argument = first_argument(arguments);
        if (!argument.is_real_number()) return argument * fixed.root_time;
        const double volatility = TRY(qor::py::value_to_float(argument));
        const double sst = TRY(multiply(volatility, fixed.root_time));
        const double drift = TRY(add(fixed.carry, TRY(divide(TRY(multiply(volatility, volatility)), 2.0))));
        const double d1 = TRY(divide(TRY(add(fixed.log_moneyness, TRY(multiply(drift, fixed.time)))), sst));
        const double d2 = TRY(subtract(d1, sst));
        const double price =
            fixed.call ? TRY(subtract(TRY(multiply(fixed.spot_discounted, TRY(cdf_of(d1)))),
                                      TRY(multiply(fixed.strike_discounted, TRY(cdf_of(d2))))))
                       : TRY(subtract(TRY(multiply(fixed.strike_discounted, TRY(cdf_of(-d2)))),
                                      TRY(multiply(fixed.spot_discounted, TRY(cdf_of(-d1))))));
        return real(price);
    });
}

}  // namespace valmora
