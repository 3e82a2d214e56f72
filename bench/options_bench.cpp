/*
 * Times each option procedure through the dispatcher against a re-implementation on plain doubles
 * in the same run. The input builders stack: market_inputs gives spot, strike, time and rate;
 * priced_inputs adds volatility; tree_inputs adds steps on top of that, while implied_inputs adds
 * an option price instead of volatility. Each plain function solves twice and reports the larger
 * relative difference between the two runs as its residual, following the dispatcher's solve and
 * re-check. Each timed lambda sends one input through plain_double::forget before the plain call.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native_solver.h"
#include "dispatch_against_plain.h"
#include "plain_procedures.h"
#include "solving/dispatch.h"

// The option procedures through the dispatcher on inputs the engine has already coerced (the
// checks, the solve, the re-check and the residual), timed beside the same computation on
// plain doubles in the same run. The plain version must find the very same answer, bit for
// bit, or the benchmark is skipped; "ratio" is how many times longer the dispatcher takes.

namespace {

using dispatch_against_plain::time_against_plain;

using qor::coerce::CoercedValue;
using qor::engine::CoercedInputs;
using qor::engine::ProcedureOutcome;

// ---- the worked option: spot and strike 100, a year, 5%, 20% -----------------------------

constexpr double worked_spot = 100.0;
constexpr double worked_strike = 100.0;
constexpr double worked_time = 1.0;
constexpr double worked_rate = 0.05;
constexpr double worked_volatility = 0.2;
// This is the largest step count binomial_call accepts, since it rejects any n above 1000.
constexpr std::int64_t longest_tree = 1000;
// For the worked inputs the Black-Scholes call is about 10.45, so the implied-volatility benchmark
// should recover a volatility near worked_volatility.
constexpr double worked_call_price = 10.45;

CoercedInputs market_inputs() {
    CoercedInputs inputs;
    inputs.emplace("spot", CoercedValue::number(worked_spot));
    inputs.emplace("strike", CoercedValue::number(worked_strike));
    inputs.emplace("time", CoercedValue::number(worked_time));
    inputs.emplace("rate", CoercedValue::number(worked_rate));
    return inputs;
}

CoercedInputs priced_inputs() {
    CoercedInputs inputs = market_inputs();
    inputs.emplace("volatility", CoercedValue::number(worked_volatility));
    return inputs;
}

// Steps go in as an integer value, not a number, which matches the integer kind the tree
// procedure's input takes.
CoercedInputs tree_inputs(std::int64_t steps) {
    CoercedInputs inputs = priced_inputs();
    inputs.emplace("steps", CoercedValue::integer(steps));
    return inputs;
}

// Volatility is left out because it is the unknown that implied_volatility solves for.
CoercedInputs implied_inputs(double price) {
    CoercedInputs inputs = market_inputs();
    inputs.emplace("option_price", CoercedValue::number(price));
    return inputs;
}

// ---- the same computations on plain doubles ----------------------------------------------

bool is_positive(double x) { return std::isfinite(x) && 0.0 < x; }
// The interval is open, so 0.05 passes while exactly 1.0 or -1.0 is rejected.
bool is_rate(double x) { return std::isfinite(x) && -1.0 < x && x < 1.0; }

// The plain callers always pass a dividend yield of 0.0. Volatility must stay below 5, the same
// bound the bisection uses as its upper end.
bool are_option_inputs(double spot, double strike, double time, double rate, double volatility, double dividend_yield) {
    return is_positive(spot) && is_positive(strike) && is_positive(time) && is_rate(rate) && is_rate(dividend_yield) &&
           is_positive(volatility) && volatility < 5.0;
}

// The CDF comes from erfc as Φ(x) = erfc(-x/√2)/2, which keeps precision far into the lower tail.
double normal_cdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }
double normal_pdf(double x) { return std::exp(-x * x / 2.0) / std::sqrt(2.0 * std::numbers::pi); }

struct Prices {
    double d1, d2, call, put;
};

Prices black_scholes(double s, double k, double t, double r, double sigma, double q) {
    const double sst = sigma * std::sqrt(t);
    const double d1 = (std::log(s / k) + ((r - q) + sigma * sigma / 2.0) * t) / sst;
    const double d2 = d1 - sst;
    const double spot_discounted = s * std::exp(-q * t);
    const double strike_discounted = k * std::exp(-r * t);
    return {d1, d2, spot_discounted * normal_cdf(d1) - strike_discounted * normal_cdf(d2),
            strike_discounted * normal_cdf(-d2) - spot_discounted * normal_cdf(-d1)};
}

// Differences of 1e-15 or less count as zero, so two zero values never divide by zero. Any larger
// difference is scaled by the larger magnitude.
double relative_difference(double a, double b) {
    const double d = std::fabs(a - b);
    return d <= 1e-15 ? 0.0 : d / std::max(std::fabs(a), std::fabs(b));
}

std::optional<plain_double::Checked> plain_black_scholes(double s, double k, double t, double r, double sigma) {
    if (!are_option_inputs(s, k, t, r, sigma, 0.0)) return std::nullopt;
    const Prices first = black_scholes(s, k, t, r, sigma, 0.0);
    const Prices again = black_scholes(s, k, t, r, sigma, 0.0);
    const double residual = std::max({relative_difference(first.call, again.call), relative_difference(first.put, again.put),
                                      relative_difference(first.d1, again.d1), relative_difference(first.d2, again.d2)});
    return plain_double::Checked{first.call, residual};
}

struct Tree {
    double price, delta, up, p;
};

// The same Cox-Ross-Rubinstein call, the nodes of one level overwritten in place.
std::optional<Tree> binomial_call(double s, double k, double t, double r, double sigma, std::int64_t n) {
    if (!are_option_inputs(s, k, t, r, sigma, 0.0) || n < 1 || n > 1000) return std::nullopt;
    // With the worked inputs and n = 1000, dt = 0.001 and u = exp(0.2·√0.001) ≈ 1.00634, which
    // gives a risk-neutral p of about 0.502.
    const double dt = t / static_cast<double>(n);
    const double u = std::exp(sigma * std::sqrt(dt));
    const double d = 1.0 / u;
    const double p = (std::exp(r * dt) - d) / (u - d);
    // p must lie strictly between 0 and 1, otherwise the tree is rejected rather than priced.
    if (!(0.0 < p && p < 1.0)) return std::nullopt;
    const double discount = std::exp(-r * dt);
    // The level holds the n + 1 terminal payoffs, where index j counts up-moves.
    std::vector<double> level(static_cast<std::size_t>(n) + 1);
    for (std::int64_t j = 0; j <= n; ++j) {
        level[j] = std::max(s * std::pow(u, static_cast<double>(j)) * std::pow(d, static_cast<double>(n - j)) - k, 0.0);
    }
    const double p_down = 1.0 - p;
    double down_value = 0.0;
    double up_value = 0.0;
    // Backward induction runs here. Writing level[j] in ascending j order is safe because the
    // level[j + 1] it reads has not been overwritten yet.
    for (std::int64_t i = n; i >= 1; --i) {
        // When i is 1, the first two entries are the option values after one step, so they are
        // captured before they collapse into the root, for the delta.
        if (i == 1) {
            down_value = level[0];
            up_value = level[1];
        }
        for (std::int64_t j = 0; j < i; ++j) level[j] = discount * (p * level[j + 1] + p_down * level[j]);
    }
    // Delta is the change in option value over the change in spot across the first step: (Cu − Cd)
    // / (S·u − S·d).
    return Tree{level[0], (up_value - down_value) / (s * u - s * d), u, p};
}

std::optional<plain_double::Checked> plain_binomial(double s, double k, double t, double r, double sigma, std::int64_t n) {
    const std::optional<Tree> first = binomial_call(s, k, t, r, sigma, n);
    const std::optional<Tree> again = binomial_call(s, k, t, r, sigma, n);
    if (!first || !again) return std::nullopt;
    const double residual = std::max({relative_difference(first->price, again->price), relative_difference(first->delta, again->delta),
                                      relative_difference(first->up, again->up), relative_difference(first->p, again->p)});
    return plain_double::Checked{first->price, residual};
}

// The bisection of the call's volatility in [0.0001, 5], then the repricing re-check.
std::optional<plain_double::Checked> plain_implied_volatility(double price, double s, double k, double t, double r) {
    // The 0.2 is passed only to satisfy the input check, since the volatility is still unknown at
    // this point.
    if (!are_option_inputs(s, k, t, r, 0.2, 0.0) || !is_positive(price)) return std::nullopt;
    const auto call_at = [&](double sigma) { return black_scholes(s, k, t, r, sigma, 0.0).call; };
    double lo = 0.0001;
    double hi = 5.0;
    // The price must lie strictly between the calls at the two ends of the bracket, otherwise
    // there is no root to bisect toward.
    if (!(call_at(lo) < price && price < call_at(hi))) return std::nullopt;
    // The loop runs at most 200 halvings and stops early once the midpoint equals an endpoint,
    // meaning no double lies between them.
    for (int step = 0; step < 200; ++step) {
        const double mid = (lo + hi) / 2.0;
        if (mid == lo || mid == hi) break;
        (call_at(mid) < price ? lo : hi) = mid;
    }
    const double volatility = (lo + hi) / 2.0;
    // This is vega at the found volatility. An answer is refused unless vega exceeds 0.0001 times
    // spot.
    const double vega = s * std::exp(-0.0 * t) * normal_pdf(black_scholes(s, k, t, r, volatility, 0.0).d1) * std::sqrt(t);
    if (!(0.0001 * s < vega)) return std::nullopt;
    // The repricing error is divided by max(1, price), so prices below 1 are judged by their
    // absolute error.
    const double repriced = std::fabs(call_at(volatility) - price) / std::max(1.0, price);
    return plain_double::Checked{volatility, repriced};
}

// ---- timing ------------------------------------------------------------------------------

void BM_Dispatch_BlackScholes(benchmark::State& state) {
    time_against_plain(state, "black_scholes", priced_inputs(), "call", [] {
        double spot = worked_spot;
        plain_double::forget(spot);
        return plain_black_scholes(spot, worked_strike, worked_time, worked_rate, worked_volatility);
    });
}
BENCHMARK(BM_Dispatch_BlackScholes)->Unit(benchmark::kMicrosecond);

void BM_Dispatch_BinomialOption1000(benchmark::State& state) {
    // A 1000-step tree takes long enough that this benchmark reports in milliseconds.
    time_against_plain(state, "binomial_option", tree_inputs(longest_tree), "price", [] {
        double spot = worked_spot;
        plain_double::forget(spot);
        return plain_binomial(spot, worked_strike, worked_time, worked_rate, worked_volatility, longest_tree);
    });
}
BENCHMARK(BM_Dispatch_BinomialOption1000)->Unit(benchmark::kMillisecond);

void BM_Dispatch_ImpliedVolatility(benchmark::State& state) {
    time_against_plain(state, "implied_volatility", implied_inputs(worked_call_price), "volatility", [] {
        double price = worked_call_price;
        plain_double::forget(price);
        return plain_implied_volatility(price, worked_spot, worked_strike, worked_time, worked_rate);
    });
}
BENCHMARK(BM_Dispatch_ImpliedVolatility)->Unit(benchmark::kMicrosecond);

}  // namespace
