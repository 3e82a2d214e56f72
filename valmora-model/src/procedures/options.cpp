// European options on an asset with a continuous dividend yield: the Black-Scholes-Merton
// prices in closed form, the price on a Cox-Ross-Rubinstein tree, the put that put-call
// parity gives for a call, and the sensitivities of the closed-form prices.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "procedures/groups.h"
#include "procedures/kernels/binomial_tree.h"
#include "procedures/kernels/option_pricing.h"
#include "py/convert.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "solving/formula.h"
#include "solving/range_limits.h"
#include "solving/validators.h"

namespace valmora {

namespace {

using namespace formula;

constexpr std::string_view probability_message = "the risk-neutral probability is outside 0..1: use more steps";
constexpr std::string_view still_tree_message =
    "volatility times the square root of time / steps is too small for the tree: its up and down steps come out "
    "equal in double precision";
constexpr std::string_view parity_bounds_message =
    "the call price violates the no-arbitrage bounds max(0, S e^-qT - K e^-rT) < C < S e^-qT";

// The tree's size is bounded: its work grows with the square of the steps.
constexpr std::int64_t most_steps = 1000;

constexpr double small_move = 1e-3;

// Parity needs no volatility; this one passes every check of the market inputs.
constexpr double any_volatility = 0.2;

// d1 past the largest double in size: the spot is many standard deviations from the strike.
constexpr RangeLimit d1_past_the_doubles{
    "the size of d1", "the log of spot / strike and the drift are that many times volatility times sqrt(time)"};

PyResult<PyValue> solve_black_scholes(std::span<const PyValue> in) {
    const OptionInputs o = TRY(require_option_inputs(in[0], in[1], in[2], in[3], in[4], in[5]));
    const BlackScholesPrices bs =
        TRY(black_scholes_prices(o.spot, o.strike, o.time, o.rate, o.volatility, o.dividend_yield));
    if (!TRY(isfinite(bs.d1)) || !TRY(isfinite(bs.d2))) {
        return beyond_largest(d1_past_the_doubles);
    }
    if (!TRY(isfinite(bs.call))) return beyond_largest({"the call's price"});
    if (!TRY(isfinite(bs.put))) return beyond_largest({"the put's price"});
    return outputs({{"call", bs.call}, {"put", bs.put}, {"d1", bs.d1}, {"d2", bs.d2}});
}

// The spreads of a step's factors. With a move sigma sqrt(dt) below 1e-3 the three factors
// round next to 1 and their differences lose some 2e-16 / move of themselves, so they are taken
// from expm1 of each exponent there.
PyResult<TreeSpreads> tree_spreads(const PyValue& move, const PyValue& carry, const PyValue& u, const PyValue& d) {
    PyValue spread = TRY(u - d);
    // Where u rounds to d the tree's prices never move, and the probability would divide by
    // their zero spread.
    TRY(refuse_unless(!is_zero(spread), still_tree_message));
    if (!TRY(move < small_move)) return TreeSpreads{std::move(spread), TRY(exp(carry) - d), false};
    const PyValue fall = TRY(expm1(TRY(-move)));
    return TreeSpreads{TRY(expm1(move) - fall), TRY(expm1(carry) - fall), true};
}

// Exercise at expiry only. Each step the price moves up by u = e^(sigma sqrt(dt)) or down by
// d = 1/u; the risk-neutral probability of the move up grows the asset at r - q, and each
// level back discounts at r. The delta is that of the first step.
PyResult<PyValue> solve_binomial_option(std::span<const PyValue> in) {
    const OptionInputs o = TRY(require_option_inputs(in[0], in[1], in[2], in[3], in[4], in[7]));
    const PyValue n = TRY(require_whole_number("steps", in[5], whole(1), whole(most_steps)));
    const bool call = TRY(require_option_type(in[6]));
    const PyValue dt = TRY(o.time / n);
    const PyValue move = TRY(o.volatility * sqrt(dt));
    const PyValue u = TRY(exp(move));
    const PyValue d = TRY(1 / u);
    const PyValue carry = TRY((o.rate - o.dividend_yield) * dt);
    const TreeSpreads spreads = TRY(tree_spreads(move, carry, u, d));
    const PyValue p = TRY(spreads.growth_over_down / spreads.up_over_down);
    TRY(refuse_unless(TRY(0 < p) && TRY(p < 1), probability_message));
    const PyValue discount = TRY(exp((-o.rate) * dt));
    const PyValue lift = TRY((-o.rate) * o.time);
    const BinomialTree tree{o.spot, o.strike, call, u, d, move, spreads, n.as_int(), p, discount, lift.as_float()};
    const TreeValue value = TRY(value_on_tree(tree));
    if (!TRY(isfinite(value.price))) return beyond_largest({"the option's price"});
    return outputs({{"price", value.price}, {"delta", value.delta}, {"up_factor", u}, {"probability_up", p}});
}

// P = C - S e^-qT + K e^-rT, for a call strictly inside its no-arbitrage bounds. The call
// price is checked after the market inputs.
PyResult<PyValue> solve_put_call_parity(std::span<const PyValue> in) {
    const OptionInputs o = TRY(require_option_inputs(in[1], in[2], in[3], in[4], real(any_volatility), in[5]));
    const PyValue c = TRY(require_positive("call_price", in[0]));
    const PyValue pv_spot = TRY(discounted(o.spot, o.dividend_yield, o.time));
    const PyValue pv_strike = TRY(discounted(o.strike, o.rate, o.time));
    const PyValue lower = TRY(max_of(real(0.0), pv_spot - pv_strike));
    TRY(refuse_unless(TRY(lower < c) && TRY(c < pv_spot), parity_bounds_message));
    return outputs({{"put_price", (c - pv_spot) + pv_strike}, {"pv_strike", pv_strike}, {"pv_spot", pv_spot}});
}

// How a refusal names a Greek.
std::string_view greek_name(std::string_view symbol) {
    if (symbol == "call_delta") return "the call's delta";
    if (symbol == "put_delta") return "the put's delta";
    if (symbol == "call_theta") return "the call's theta";
    if (symbol == "put_theta") return "the put's theta";
    if (symbol == "call_rho") return "the call's rho";
    if (symbol == "put_rho") return "the put's rho";
    return symbol;
}

// Whether every factor of the Greeks lies between 2^-200 and 2^200 in size, or is zero where
// that is exact: products of five such factors and a quotient never leave the doubles, and
// s sigma sqrt(T), which gamma divides by, is never zero. A normal density or probability of
// zero is its underflow, not its value.
bool greeks_in_range(std::initializer_list<double> factors, std::initializer_list<double> densities) {
    constexpr double low = 0x1p-200;
    constexpr double high = 0x1p200;
    for (const double x : factors) {
        if (x != 0.0 && !(low <= std::fabs(x) && std::fabs(x) <= high)) return false;
    }
    for (const double x : densities) {
        if (!(low <= x)) return false;
    }
    return true;
}

// The Greeks' steps, in their order, on wide doubles.
struct WideGreeks {
    WideDouble call_delta, put_delta, gamma, gamma_scale, vega, call_theta, put_theta, call_rho, put_rho;
};

WideGreeks wide_greeks(double spot, double strike, double time, double rate, double volatility, double yield,
                       double d1, double d2) {
    using W = WideDouble;
    const W s = W::of(spot);
    const W k = W::of(strike);
    const W t = W::of(time);
    const W r = W::of(rate);
    const W sigma = W::of(volatility);
    const W q = W::of(yield);
    const W dq = wide_exp((-yield) * time);
    const W dr = wide_exp((-rate) * time);
    const W sq = wide_sqrt(t);
    const W density = wide_normal_pdf(d1);
    const W n_d1 = wide_normal_cdf(d1);
    const W n_d2 = wide_normal_cdf(d2);
    const W n_minus_d1 = wide_normal_cdf(-d1);
    const W n_minus_d2 = wide_normal_cdf(-d2);
    const W decay = ((((-s) * dq) * density) * sigma) / (W::of(2.0) * sq);
    const W gamma_scale = (s * sigma) * sq;
    return WideGreeks{
        dq * n_d1,
        (-dq) * n_minus_d1,
        (dq * density) / gamma_scale,
        gamma_scale,
        ((s * dq) * density) * sq,
        (decay - ((r * k) * dr) * n_d2) + ((q * s) * dq) * n_d1,
        (decay + ((r * k) * dr) * n_minus_d2) - ((q * s) * dq) * n_minus_d1,
        ((k * t) * dr) * n_d2,
        (((-k) * t) * dr) * n_minus_d2,
    };
}

// The closed-form Greeks: vega per 1.00 of volatility, theta per year of calendar time (the
// negative of the derivative by the time to expiry), rho per 1.00 of rate. The put's delta
// is taken from N(-d1) itself, not from the call's. Where a factor is far from 1 a product
// can leave the doubles while the Greek does not; those inputs take the same steps on wide
// doubles, which give the same bits wherever the plain steps stay inside the doubles.
PyResult<PyValue> solve_bs_greeks(std::span<const PyValue> in) {
    const OptionInputs o = TRY(require_option_inputs(in[0], in[1], in[2], in[3], in[4], in[5]));
    const PyValue& s = o.spot;
    const PyValue& k = o.strike;
    const PyValue& t = o.time;
    const PyValue& r = o.rate;
    const PyValue& sigma = o.volatility;
    const PyValue& q = o.dividend_yield;
    const BlackScholesPrices bs = TRY(black_scholes_prices(s, k, t, r, sigma, q));
    const PyValue dq = TRY(exp((-q) * t));
    const PyValue dr = TRY(exp((-r) * t));
    const PyValue sq = TRY(sqrt(t));
    const PyValue density = TRY(normal_pdf(bs.d1));
    const PyValue n_d1 = TRY(normal_cdf(bs.d1));
    const PyValue n_d2 = TRY(normal_cdf(bs.d2));
    const PyValue n_minus_d1 = TRY(normal_cdf(TRY(-bs.d1)));
    const PyValue n_minus_d2 = TRY(normal_cdf(TRY(-bs.d2)));
    const auto f = [](const PyValue& x) { return qor::py::value_to_float(x); };
    const double spot = TRY(f(s)), strike = TRY(f(k)), time = TRY(f(t)), rate = TRY(f(r)), volatility = TRY(f(sigma)),
                 yield = TRY(f(q));
    if (!greeks_in_range({spot, strike, time, rate, volatility, yield, dq.as_float(), dr.as_float(), sq.as_float()},
                         {density.as_float(), n_d1.as_float(), n_d2.as_float(), n_minus_d1.as_float(),
                          n_minus_d2.as_float()})) {
        const WideGreeks g = wide_greeks(spot, strike, time, rate, volatility, yield, TRY(f(bs.d1)), TRY(f(bs.d2)));
        const std::pair<const char*, const WideDouble*> named[] = {
            {"call_delta", &g.call_delta}, {"put_delta", &g.put_delta},   {"gamma", &g.gamma},
            {"vega", &g.vega},             {"call_theta", &g.call_theta}, {"put_theta", &g.put_theta},
            {"call_rho", &g.call_rho},     {"put_rho", &g.put_rho}};
        for (const auto& [name, value] : named) {
            const double x = value->to_double();
            if (std::isfinite(x)) continue;
            // Where s sigma sqrt(T) itself rounds to zero, the refusal names that divisor.
            if (value == &g.gamma && g.gamma_scale.to_double() == 0.0) {
                return vanished("spot times volatility times the square root of time",
                                std::log10(spot) + std::log10(volatility) + std::log10(time) / 2,
                                "gamma divides by it");
            }
            const std::string quantity = (x < 0 ? "the size of " : "") + std::string(greek_name(name));
            return beyond_largest({quantity});
        }
        return outputs({{"call_delta", real(g.call_delta.to_double())},
                        {"put_delta", real(g.put_delta.to_double())},
                        {"gamma", real(g.gamma.to_double())},
                        {"vega", real(g.vega.to_double())},
                        {"call_theta", real(g.call_theta.to_double())},
                        {"put_theta", real(g.put_theta.to_double())},
                        {"call_rho", real(g.call_rho.to_double())},
                        {"put_rho", real(g.put_rho.to_double())}});
    }
    const PyValue decay = TRY(((((-s) * dq) * density) * sigma) / (2 * sq));
    const PyValue gamma_scale = TRY((s * sigma) * sq);
    return outputs({
        {"call_delta", dq * n_d1},
        {"put_delta", (-dq) * n_minus_d1},
        {"gamma", (dq * density) / gamma_scale},
        {"vega", ((s * dq) * density) * sq},
        {"call_theta", (decay - ((r * k) * dr) * n_d2) + ((q * s) * dq) * n_d1},
        {"put_theta", (decay + ((r * k) * dr) * n_minus_d2) - ((q * s) * dq) * n_minus_d1},
        {"call_rho", ((k * t) * dr) * n_d2},
        {"put_rho", (((-k) * t) * dr) * n_minus_d2},
    });
}

constexpr SolverInput black_scholes_inputs[] = {required("spot"), required("strike"),     required("time"),
                                                required("rate"), required("volatility"), optional("dividend_yield", 0.0)};
constexpr SolverInput binomial_inputs[] = {required("spot"),       required("strike"),
                                           required("time"),       required("rate"),
                                           required("volatility"), required("steps"),
                                           optional("option_type", "call"), optional("dividend_yield", 0.0)};
constexpr SolverInput parity_inputs[] = {required("call_price"), required("spot"), required("strike"),
                                         required("time"),       required("rate"), optional("dividend_yield", 0.0)};

constexpr ProcedureRow rows[] = {
    {"binomial_option", binomial_inputs, solve_binomial_option, nullptr,
     {"a growth factor or a price on the tree"}},
    {"black_scholes", black_scholes_inputs, solve_black_scholes, nullptr, discount_past_the_doubles},
    {"bs_greeks", black_scholes_inputs, solve_bs_greeks, nullptr, discount_past_the_doubles},
    {"put_call_parity", parity_inputs, solve_put_call_parity, nullptr, discount_past_the_doubles},
};

}  // namespace

std::span<const ProcedureRow> options_rows() { return rows; }

}  // namespace valmora
