#include "procedures/kernels/option_pricing.h"

#include <cmath>
#include <limits>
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

// d1 and d2, and whether their plain steps stayed inside the doubles.
struct D {
    PyValue d1;
    PyValue d2;
    bool in_range = false;
};

// Whether spot / strike is an ordinary double, whose logarithm keeps the ratio's digits.
bool ratio_in_range(const PyValue& ratio) {
    const double x = ratio.as_float();
    return std::isfinite(x) && !below_normal(x);
}

// d1 = (ln(S/K) + (r - q + s^2/2) T) / (s sqrt(T)) and d2 = d1 - s sqrt(T), step by step. They
// are out of range where s^2 passes below the smallest double (a drift of r - q alone may
// then lack its s^2/2), where the drift over the time leaves the doubles, where s sqrt(T) is
// subnormal and has lost digits, or where d1 itself overflows.
PyResult<D> plain_d(const PyValue& ratio, const PyValue& sst, const PyValue& time, const PyValue& rate,
                    const PyValue& volatility, const PyValue& dividend_yield) {
    const PyValue log_moneyness = TRY(log(ratio));
    const PyValue square = TRY(volatility * volatility);
    const PyValue drift = TRY((rate - dividend_yield) + square / 2);
    const PyValue drift_over_time = TRY(drift * time);
    PyValue d1 = TRY((log_moneyness + drift_over_time) / sst);
    PyValue d2 = TRY(d1 - sst);
    const double carried = drift_over_time.as_float();
    const bool in_range = !below_normal(TRY(qor::py::value_to_float(square))) && std::isfinite(carried) &&
                          !(below_normal(carried) && !is_zero(drift)) && !below_normal(sst.as_float()) &&
                          std::isfinite(d1.as_float());
    return D{std::move(d1), std::move(d2), in_range};
}

// ln(S/K) from the ratio where that is an ordinary double, whose logarithm keeps its digits;
// else ln S - ln K.
PyResult<double> log_moneyness_of(const PyValue& spot, const PyValue& strike, const PyValue& ratio) {
    using qor::py::value_to_float;
    if (ratio_in_range(ratio)) return value_to_float(TRY(log(ratio)));
    return std::log(TRY(value_to_float(spot))) - std::log(TRY(value_to_float(strike)));
}

// The same steps on wide doubles, with ln(S/K) = ln S - ln K where S/K itself leaves the
// doubles. A d1 past the largest double comes out infinite.
PyResult<D> wide_d(const PyValue& spot, const PyValue& strike, const PyValue& ratio, const PyValue& time,
                   const PyValue& rate, const PyValue& volatility, const PyValue& dividend_yield) {
    using qor::py::value_to_float;
    const double log_moneyness = TRY(log_moneyness_of(spot, strike, ratio));
    const WideDouble sigma = WideDouble::of(TRY(value_to_float(volatility)));
    const WideDouble t = WideDouble::of(TRY(value_to_float(time)));
    const WideDouble sst = sigma * wide_sqrt(t);
    const WideDouble drift = WideDouble::of(TRY(value_to_float(TRY(rate - dividend_yield)))) +
                             sigma * sigma / WideDouble::of(2.0);
    const WideDouble d1 = (WideDouble::of(log_moneyness) + drift * t) / sst;
    return D{real(d1.to_double()), real((d1 - sst).to_double()), false};
}

// An amount discounted over the time, X e^(-rate T), as the plain steps give it, with what
// the wide steps need where the discount factor has passed below the smallest double or the
// product beyond the largest.
struct Leg {
    PyValue discounted;
    double amount;
    double exponent;
    bool wide;

    // X e^(-rate T) N(d) on wide doubles.
    WideDouble at(double d) const { return (WideDouble::of(amount) * wide_exp(exponent)) * wide_normal_cdf(d); }
};

PyResult<Leg> leg_of(const PyValue& amount, const PyValue& rate, const PyValue& time) {
    const PyValue exponent = TRY((-rate) * time);
    const PyValue factor = TRY(exp(exponent));
    PyValue discounted = TRY(amount * factor);
    const bool wide = below_normal(factor.as_float()) || !std::isfinite(discounted.as_float());
    return Leg{std::move(discounted), TRY(qor::py::value_to_float(amount)), TRY(qor::py::value_to_float(exponent)),
               wide};
}

// X e^(-a T) N(x) - Y e^(-b T) N(y), a price. Where a discount factor or a probability
// passes below the smallest double, or a discounted amount beyond the largest, the price,
// which a large or small amount can bring back among the ordinary doubles, is taken on wide
// doubles.
PyResult<PyValue> price_of(const Leg& plus, const PyValue& x, const Leg& minus, const PyValue& y) {
    const PyValue n_x = TRY(normal_cdf(x));
    const PyValue n_y = TRY(normal_cdf(y));
    if (!plus.wide && !minus.wide && !below_normal(n_x.as_float()) && !below_normal(n_y.as_float())) {
        return plus.discounted * n_x - minus.discounted * n_y;
    }
    using qor::py::value_to_float;
    return real((plus.at(TRY(value_to_float(x))) - minus.at(TRY(value_to_float(y)))).to_double());
}

// max(difference, 0.0), the difference first, so that a zero difference is kept as it is.
PyResult<PyValue> payoff_of(PyResult<PyValue> difference) { return max_of(difference, real(0.0)); }

// The argument of a function value of one argument; None when it was called without one.
PyValue first_argument(std::span<const PyValue> arguments) {
    return arguments.empty() ? PyValue::none() : arguments.front();
}

// sqrt(2 pi), the double normal_pdf divides by.
double root_two_pi() {
    static const double root = std::sqrt(2 * std::numbers::pi);
    return root;
}

// e^(-x^2 / 2) / sqrt(2 pi) for an |x| whose plain steps pass below the smallest double. x^2
// is split into its double and the rounding error fma finds, so that the exponent, some
// 700 and more, carries no rounding of its own into the result.
WideDouble tail_density(double x) {
    const double square = x * x;
    if (!std::isfinite(square)) return {};
    const double error = std::fma(x, x, -square);
    return wide_exp(-square / 2) * WideDouble::of((1 - error / 2) / root_two_pi());
}

}  // namespace

WideDouble wide_exp(double y) {
    const double plain = std::exp(y);
    if (std::isnan(y) || (std::isfinite(plain) && !below_normal(plain))) return WideDouble::of(plain);
    // Past 1e6 in size every product with a double is infinite or zero.
    if (y > 1e6) return WideDouble::of(std::numeric_limits<double>::infinity());
    if (y < -1e6) return {};
    // e^y = (e^(y / 2^j))^(2^j), with y / 2^j exact and its exponential an ordinary double.
    int halvings = 0;
    double part = y;
    while (std::fabs(part) > 700) {
        part /= 2;
        ++halvings;
    }
    WideDouble result = WideDouble::of(std::exp(part));
    for (int i = 0; i < halvings; ++i) result = result * result;
    return result;
}

WideDouble wide_normal_pdf(double x) {
    const double plain = std::exp(((-x) * x) / 2) / root_two_pi();
    if (std::isnan(x) || !below_normal(plain)) return WideDouble::of(plain);
    return tail_density(x);
}

WideDouble wide_normal_cdf(double x) {
    static const double root_two = std::sqrt(2.0);
    const double plain = 0.5 * std::erfc(-x / root_two);
    if (std::isnan(x) || !below_normal(plain)) return WideDouble::of(plain);
    // Only far in the lower tail, x below -37: N(x) = phi(x) / |x| (1 - 1/x^2 + 3/x^4 - ...),
    // whose terms fall by (2n - 1) / x^2 < 1/50; the first one left out is below 1e-24.
    const double square = x * x;
    if (!std::isfinite(square)) return {};
    double sum = 1.0;
    double term = 1.0;
    for (int n = 1; n <= 12; ++n) {
        term *= -(2.0 * n - 1) / square;
        sum += term;
    }
    return tail_density(x) * WideDouble::of(sum / -x);
}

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
    const PyValue ratio = TRY(spot / strike);
    D d = ratio_in_range(ratio) && !is_zero(sst)
              ? TRY(plain_d(ratio, sst, time, rate, volatility, dividend_yield))
              : D{};
    if (!d.in_range) {
        d = TRY(wide_d(spot, strike, ratio, time, rate, volatility, dividend_yield));
        if (is_zero(sst) && !TRY(isfinite(d.d1))) {
            return vanished("volatility times the square root of time",
                            std::log10(TRY(qor::py::value_to_float(volatility))) +
                                std::log10(TRY(qor::py::value_to_float(time))) / 2,
                            "d1 and d2 divide by it");
        }
    }
    const Leg spot_leg = TRY(leg_of(spot, dividend_yield, time));
    const Leg strike_leg = TRY(leg_of(strike, rate, time));
    PyValue call = TRY(price_of(spot_leg, d.d1, strike_leg, d.d2));
    PyValue put = TRY(price_of(strike_leg, TRY(-d.d2), spot_leg, TRY(-d.d1)));
    return BlackScholesPrices{std::move(d.d1), std::move(d.d2), std::move(call), std::move(put)};
}

PyResult<PyValue> discounted(const PyValue& amount, const PyValue& rate, const PyValue& time) {
    const Leg leg = TRY(leg_of(amount, rate, time));
    if (!leg.wide) return leg.discounted;
    return real((WideDouble::of(leg.amount) * wide_exp(leg.exponent)).to_double());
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
                      TRY(log_moneyness_of(market.spot, market.strike, TRY(market.spot / market.strike))),
                      TRY(as_double(market.rate - market.dividend_yield)),
                      TRY(as_double(discounted(market.spot, market.dividend_yield, market.time))),
                      TRY(as_double(discounted(market.strike, market.rate, market.time))),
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
