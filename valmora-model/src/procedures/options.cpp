// European options on an asset with a continuous dividend yield: the Black-Scholes-Merton
// prices in closed form, the price on a Cox-Ross-Rubinstein tree, the put that put-call
// parity gives for a call, and the sensitivities of the closed-form prices.

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "procedures/groups.h"
#include "procedures/kernels/float_steps.h"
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

PyResult<PyValue> solve_black_scholes(std::span<const PyValue> in) {
    const OptionInputs o = TRY(require_option_inputs(in[0], in[1], in[2], in[3], in[4], in[5]));
    const BlackScholesPrices bs =
        TRY(black_scholes_prices(o.spot, o.strike, o.time, o.rate, o.volatility, o.dividend_yield));
    return outputs({{"call", bs.call}, {"put", bs.put}, {"d1", bs.d1}, {"d2", bs.d2}});
}

// u - d and e^((r - q) dt) - d, the spreads a step of the tree divides and weighs by. With
// a move sigma sqrt(dt) below 1e-3 the three factors round next to 1 and their differences
// lose some 2e-16 / move of themselves, so they are taken from expm1 of each exponent there.
struct TreeSpreads {
    PyValue up_over_down;
    PyValue growth_over_down;
    bool small_move;
};

PyResult<TreeSpreads> tree_spreads(const PyValue& move, const PyValue& carry, const PyValue& u, const PyValue& d) {
    PyValue spread = TRY(u - d);
    // Where u rounds to d the tree's prices never move, and the probability would divide by
    // their zero spread.
    TRY(refuse_unless(!is_zero(spread), still_tree_message));
    if (!TRY(move < small_move)) return TreeSpreads{std::move(spread), TRY(exp(carry) - d), false};
    const PyValue fall = TRY(expm1(TRY(-move)));
    return TreeSpreads{TRY(expm1(move) - fall), TRY(expm1(carry) - fall), true};
}

// S u - S d, the spread of the prices after the first step, from the spread of the factors
// where that is taken from expm1.
PyResult<PyValue> spread_of_prices(const PyValue& spot, const PyValue& u, const PyValue& d, const TreeSpreads& spreads) {
    if (spreads.small_move) return spot * spreads.up_over_down;
    return (spot * u) - (spot * d);
}

// S u^ups d^downs, the price after `ups` moves up and `downs` down. Where the move is small,
// u and d carry their rounding into every power, up to (ups + downs) x 1.1e-16 of the price,
// which the payoff's S - K next to the money magnifies; S e^((ups - downs) move) keeps it to
// the last bit.
PyResult<PyValue> price_at_expiry(const PyValue& spot, const PyValue& u, const PyValue& d, const PyValue& move,
                                  const TreeSpreads& spreads, std::int64_t ups, std::int64_t downs) {
    if (spreads.small_move) return spot * exp(move * whole(ups - downs));
    return (spot * pow(u, whole(ups))) * pow(d, whole(downs));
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
    const PyValue payoff = call ? call_payoff(o.strike) : put_payoff(o.strike);

    // The level at expiry, from the lowest price (all moves down) to the highest. Node values
    // are floats, kept as their doubles from step to step.
    const std::int64_t steps = n.as_int();
    std::vector<double> level;
    level.reserve(static_cast<std::size_t>(steps) + 1);
    for (std::int64_t j = 0; j <= steps; ++j) {
        const PyValue price = TRY(price_at_expiry(o.spot, u, d, move, spreads, j, steps - j));
        level.push_back(TRY(qor::py::value_to_float(TRY(qor::py::call_value(payoff, price)))));
    }
    // Back to the root, one level shorter each step; a node is only read by itself and the
    // node below it, so each level overwrites the one before in place.
    const double p_up = p.as_float();
    const double p_down = TRY(1 - p).as_float();
    const double discount_factor = discount.as_float();
    double down_value = 0.0;
    double up_value = 0.0;
    for (std::int64_t i = steps; i >= 1; --i) {
        if (i == 1) {
            down_value = level[0];
            up_value = level[1];
        }
        for (std::int64_t j = 0; j < i; ++j) {
            const double rise = TRY(float_steps::multiply(p_up, level[j + 1]));
            const double fall = TRY(float_steps::multiply(p_down, level[j]));
            level[j] = TRY(float_steps::multiply(discount_factor, TRY(float_steps::add(rise, fall))));
        }
    }
    return outputs({{"price", real(level[0])},
                    {"delta", (real(up_value) - real(down_value)) / spread_of_prices(o.spot, u, d, spreads)},
                    {"up_factor", u},
                    {"probability_up", p}});
}

// P = C - S e^-qT + K e^-rT, for a call strictly inside its no-arbitrage bounds. The call
// price is checked after the market inputs.
PyResult<PyValue> solve_put_call_parity(std::span<const PyValue> in) {
    const OptionInputs o = TRY(require_option_inputs(in[1], in[2], in[3], in[4], real(any_volatility), in[5]));
    const PyValue c = TRY(require_positive("call_price", in[0]));
    const PyValue pv_spot = TRY(o.spot * exp((-o.dividend_yield) * o.time));
    const PyValue pv_strike = TRY(o.strike * exp((-o.rate) * o.time));
    const PyValue lower = TRY(max_of(real(0.0), pv_spot - pv_strike));
    TRY(refuse_unless(TRY(lower < c) && TRY(c < pv_spot), parity_bounds_message));
    return outputs({{"put_price", (c - pv_spot) + pv_strike}, {"pv_strike", pv_strike}, {"pv_spot", pv_spot}});
}

// The closed-form Greeks: vega per 1.00 of volatility, theta per year of calendar time (the
// negative of the derivative by the time to expiry), rho per 1.00 of rate. The put's delta
// is taken from N(-d1) itself, not from the call's.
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
    const PyValue decay = TRY(((((-s) * dq) * density) * sigma) / (2 * sq));
    const PyValue gamma_scale = TRY((s * sigma) * sq);
    if (is_zero(gamma_scale)) {
        return vanished("spot times volatility times the square root of time",
                        std::log10(s.as_float()) + std::log10(sigma.as_float()) + std::log10(t.as_float()) / 2,
                        "gamma divides by it");
    }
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
