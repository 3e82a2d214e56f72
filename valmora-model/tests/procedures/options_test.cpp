/*
 * Tests five option procedures (black_scholes, binomial_option, put_call_parity, bs_greeks,
 * implied_volatility) and the option_pricing kernel they share. Requests are built either as
 * coerced maps around one worked option and handed to dispatch_native, or as positional Python
 * values handed to solve_as, and the full solve path is driven through ask and the refusal
 * helpers. The cases hold the outputs and their order, tree values against a high-precision tree,
 * the order of input checks and their wording, the defaults for dividend yield and option type,
 * the implied volatility's re-check, hostile and extreme inputs under a time bound, and that a
 * work limit never yields an answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/kernels/option_pricing.h"
#include "py/function.h"
#include "py/objects.h"
#include "py/subscript.h"
#include "support/high_precision.h"
#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using qor::coerce::CoercedValue;

// ---- the option procedures as the dispatcher serves them ----

ProcedureOutcome dispatch(std::string_view key, const CoercedInputs& inputs) { return dispatch_native(key, inputs); }

// Positional form: the vector follows the procedure's argument order, for black_scholes spot,
// strike, time, rate, volatility, dividend yield, as the refusal cases below show.
PyResult<PyValue> solve(std::string_view key, std::vector<PyValue> arguments) { return solve_as(key, arguments); }

// A Python str, used for option types and for numbers sent as text.
PyValue S(const char* text) { return qor::py::make_str(text); }
// A coerced text value, the form option_type takes in a CoercedInputs map.
CoercedValue choice(const char* text) { return CoercedValue::text(text); }

// The worked option: spot and strike 100, a year to expiry, 5% rate, 20% volatility.
CoercedInputs worked_option(std::vector<std::pair<const char*, CoercedValue>> extra = {}) {
    // d1 = (ln(100/100) + (0.05 + 0.2²/2)·1)/(0.2·√1) = 0.07/0.2 = 0.35 and d2 = 0.35 - 0.2 =
    // 0.15, as BlackScholesAndTheTree states.
    CoercedInputs inputs = coerced({{"spot", number(100)}, {"strike", number(100)}, {"time", number(1)},
                                    {"rate", number(0.05)}, {"volatility", number(0.2)}});
    // An extra replaces any base entry with the same symbol, so a case can swap in a text spot, a
    // different time or a tiny volatility.
    for (auto& [symbol, value] : extra) inputs.insert_or_assign(symbol, std::move(value));
    return inputs;
}

// The second Black-Scholes example: spot 50, strike 55, half a year, 3%, 30%, 2% dividends.
CoercedInputs dividend_option() {
    return coerced({{"spot", number(50)}, {"strike", number(55)}, {"time", number(0.5)}, {"rate", number(0.03)},
                    {"volatility", number(0.3)}, {"dividend_yield", number(0.02)}});
}

CoercedInputs tree(std::int64_t steps, std::vector<std::pair<const char*, CoercedValue>> extra = {}) {
    // Steps go in as a coerced integer rather than a number; the extras given by the caller are
    // applied alongside it.
    extra.emplace_back("steps", CoercedValue::integer(steps));
    return worked_option(std::move(extra));
}

// The market data of the worked option with a price and no volatility.
CoercedInputs priced(const char* price_symbol, double price, std::vector<std::pair<const char*, CoercedValue>> extra = {}) {
    CoercedInputs inputs = worked_option(std::move(extra));
    // Every priced request starts from worked_option, which includes a volatility, so find returns
    // an entry to erase; the price symbol then stands in its place.
    inputs.erase(inputs.find("volatility"));
    inputs.insert_or_assign(price_symbol, number(price));
    return inputs;
}

// ---- expected outputs ----

// A value as printed: 16 or 17 significant digits agree within 1e-13 relative (the libm's
// erfc and exp may differ in the last bits), fewer to half a unit of the last printed digit.
Stated printed(const char* symbol, const char* text) { return printed_to(symbol, text, 16, 1e-13); }

// Relative match to 1e-13, for outputs stated as doubles rather than as printed text, such as d1
// and d2.
Stated near(const char* symbol, double value) { return {symbol, Stated::Match::relative, value, 1e-13, ""}; }

// ---- values ----

TEST(Options, OutputsInTheirOrder) {
    // Each request pairs with the row of orders at the same index, so the two arrays must list the
    // procedures in the same sequence.
    const std::pair<std::string, CoercedInputs> requests[] = {
        {"black_scholes", worked_option()},
        {"binomial_option", tree(3)},
        {"put_call_parity", priced("call_price", 10.45)},
        {"bs_greeks", worked_option()},
        {"implied_volatility", priced("option_price", 10.45)},
    };
    const std::vector<std::vector<std::string>> orders = {
        {"call", "put", "d1", "d2"},
        {"price", "delta", "up_factor", "probability_up"},
        {"put_price", "pv_strike", "pv_spot"},
        {"call_delta", "put_delta", "gamma", "vega", "call_theta", "put_theta", "call_rho", "put_rho"},
        {"volatility", "vega"},
    };
    // The loop runs over orders.size(); requests has the same five entries.
    for (std::size_t k = 0; k < orders.size(); ++k) {
        const ProcedureOutcome outcome = dispatch(requests[k].first, requests[k].second);
        ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs) << requests[k].first;
        std::vector<std::string> symbols;
        // Symbols are collected in the order output_pairs yields them, so the order itself is what
        // is checked.
        for (const auto& [symbol, value] : outcome.output_pairs()) symbols.push_back(symbol);
        EXPECT_EQ(symbols, orders[k]) << requests[k].first;
    }
}

TEST(Options, BlackScholesAndTheTree) {
    // With 3 steps dt = 1/3, the up factor is e^(0.2·√(1/3)) ≈ 1.1224 and p = (e^(0.05/3) -
    // 1/u)/(u - 1/u) ≈ 0.5438; one step gives u = e^0.2 ≈ 1.2214. Volatility 0.05 needs two steps:
    // in one, u = e^0.05 equals the growth e^0.05 and p is exactly 1, which ChecksOfTheTree
    // refuses; in two, u = e^(0.05·√0.5) ≈ 1.036 against growth e^0.025, giving p ≈ 0.849.
    const StatedCase cases[] = {
        {"worked example", "black_scholes", worked_option(),
         {printed("call", "10.450583572185565"), printed("put", "5.573526022256971"), near("d1", 0.35), near("d2", 0.15)}},
        {"with a dividend yield", "black_scholes", dividend_option(),
         {printed("call", "2.4289056"), printed("put", "7.1075706"), printed("d1", "-0.3196603"), printed("d2", "-0.5317923")}},
        {"tree, 3 steps", "binomial_option", tree(3),
         {printed("price", "11.0438711"), printed("delta", "0.6140856"), printed("up_factor", "1.1224009"),
          printed("probability_up", "0.5437766")}},
        {"tree, 3 steps, put", "binomial_option", tree(3, {{"option_type", choice("put")}}),
         {printed("price", "6.1668135"), printed("delta", "-0.3859144"), printed("up_factor", "1.1224009"),
          printed("probability_up", "0.5437766")}},
        {"tree, 1 step", "binomial_option", tree(1),
         {printed("price", "12.1622850"), printed("delta", "0.5498340"), printed("up_factor", "1.2214028"),
          printed("probability_up", "0.5774932")}},
        {"tree, 1000 steps, near the closed form", "binomial_option", tree(1000), {printed("price", "10.4485841")}},
        {"tree with a dividend yield", "binomial_option", tree(3, {{"dividend_yield", number(0.03)}}),
         {printed("price", "9.2910361"), printed("probability_up", "0.5000642"), printed("up_factor", "1.1224009")}},
        {"a low volatility needs two steps", "binomial_option", tree(2, {{"volatility", number(0.05)}}),
         {printed("probability_up", "0.8490974")}},
    };
    // Every case goes through expect_named, with 1e-9 as its second argument.
    for (const StatedCase& c : cases) expect_named(c, 1e-9);

    // Parity holds between the closed-form prices.
    const auto bs = solve("black_scholes", {F(50), F(55), F(0.5), F(0.03), F(0.3), F(0.02)});
    ASSERT_TRUE(bs);
    EXPECT_NEAR(item(*bs, "call") - item(*bs, "put"), 50 * std::exp(-0.02 * 0.5) - 55 * std::exp(-0.03 * 0.5), 1e-13);
}

// The tree worked out at 200 bits on the inputs' exact values: price, first-step delta, the
// up factor and the probability of a move up.
struct TreeReference {
    // Root price, first-step delta and the two tree parameters, kept in Precise so the doubles the
    // procedure returns can be compared against them.
    Precise price, delta, up, probability;
};

// Rebuilds the Cox-Ross-Rubinstein tree in Precise: dt = T/steps, u = e^(σ√dt), d = 1/u, p =
// (e^((r - q)dt) - d)/(u - d), and each step back is discounted by e^(-r dt).
TreeReference reference_tree(double spot, double strike, double time, double rate, double volatility,
                             std::int64_t steps, bool call, double dividend_yield) {
    const Precise dt = Precise(time) / static_cast<double>(steps);
    const Precise up = exp(Precise(volatility) * sqrt(dt));
    const Precise down = Precise(1.0) / up;
    const Precise probability = (exp((Precise(rate) - dividend_yield) * dt) - down) / (up - down);
    const Precise discount = exp(-(Precise(rate) * dt));
    std::vector<Precise> level;
    // Terminal node j has j moves up and steps - j down, so level[0] is the lowest price and
    // level[steps] the highest.
    for (std::int64_t j = 0; j <= steps; ++j) {
        const Precise price = Precise(spot) * pow(up, static_cast<double>(j)) * pow(down, static_cast<double>(steps - j));
        const Precise payoff = call ? price - strike : Precise(strike) - price;
        // The payoff is floored at 0 by testing its sign as a double, which keeps the exact
        // Precise value whenever it is positive.
        level.push_back(payoff.to_double() > 0 ? payoff : Precise(0.0));
    }
    Precise delta = 0.0;
    // Backward induction: pass i folds i + 1 node values into i, so when i reaches 1 the array
    // holds the two values one step in, and delta = (V_up - V_down)/(S u - S d) is taken from them
    // before the last fold.
    for (std::int64_t i = steps; i >= 1; --i) {
        if (i == 1) delta = (level[1] - level[0]) / (Precise(spot) * up - Precise(spot) * down);
        for (std::int64_t j = 0; j < i; ++j) {
            // Ascending j lets the update run in place: level[j + 1] is read before this pass
            // overwrites it.
            level[j] = discount * (probability * level[j + 1] + (Precise(1.0) - probability) * level[j]);
        }
    }
    return {level[0], delta, up, probability};
}

// Rates near 0, and moves small enough that the tree's factors round next to 1: the tree's
// figures keep their digits. (Far smaller moves leave the tree's own prices too close
// together to tell apart.)
TEST(Options, TreeKeepsItsDigitsNearZero) {
    // Builds one binomial_option request from the given market and compares all four outputs with
    // the Precise tree on the same inputs.
    const auto expect_tree = [](double rate, double strike, double time, double volatility, std::int64_t steps,
                                bool call) {
        // q = r - 1e-10 keeps r - q at 1e-10 whatever the rate, so the growth per step sits within
        // about 1e-10·dt of 1 and p rests on the digits next to 1.
        const double dividend_yield = rate - 1e-10;
        const TreeReference tree = reference_tree(100, strike, time, rate, volatility, steps, call, dividend_yield);
        expect_reference_values({"binomial_option",
                                 {num("spot", 100), num("strike", strike), num("time", time), num("rate", rate),
                                  num("volatility", volatility), count("steps", steps),
                                  text("option_type", call ? "call" : "put"), num("dividend_yield", dividend_yield)},
                                 {{"price", tree.price},
                                  {"delta", tree.delta},
                                  {"up_factor", tree.up},
                                  {"probability_up", tree.probability}}});
    };
    // 5 rates × 2 strikes × 2 times × 2 volatilities × 3 step counts, each for a call and a put:
    // 240 comparisons; the negative rate makes the per-step discount exceed 1.
    for (const double rate : {1e-15, 1e-12, 1e-9, 1e-6, -1e-9}) {
        for (const double strike : {100.0, 101.0}) {
            for (const double time : {1.0 / 365, 1.0}) {
                for (const double volatility : {0.2, 0.1}) {
                    for (const std::int64_t steps : {1, 12, 360}) {
                        expect_tree(rate, strike, time, volatility, steps, true);
                        expect_tree(rate, strike, time, volatility, steps, false);
                    }
                }
            }
        }
    }
}

TEST(Options, ParityGreeksAndImpliedVolatility) {
    // put = C - S + K e^(-rT) = 10.45 - 100 + 95.1229425 = 5.5729425; feeding in the closed-form
    // call 10.450583572185565 gives back the closed-form put, and q = 0.02 turns pv_spot into 100
    // e^(-0.02) ≈ 98.0198673.
    const StatedCase cases[] = {
        {"parity", "put_call_parity", priced("call_price", 10.45),
         {printed("put_price", "5.5729425"), printed("pv_strike", "95.1229425"), bits("pv_spot", 100.0)}},
        {"parity of the Black-Scholes call", "put_call_parity", priced("call_price", 10.450583572185565),
         {printed("put_price", "5.573526022256971")}},
        {"parity with a dividend yield", "put_call_parity", priced("call_price", 10.45, {{"dividend_yield", number(0.02)}}),
         {printed("pv_spot", "98.0198673")}},
        {"Greeks", "bs_greeks", worked_option(),
         {printed("call_delta", "0.6368306512"), printed("put_delta", "-0.3631693488"), printed("gamma", "0.01876201735"),
          printed("vega", "37.52403469"), printed("call_theta", "-6.414027546"), printed("put_theta", "-1.657880424"),
          printed("call_rho", "53.23248155"), printed("put_rho", "-41.89046090")}},
        {"Greeks with a dividend yield", "bs_greeks", worked_option({{"dividend_yield", number(0.03)}}),
         {printed("call_delta", "0.5621399978"), printed("put_delta", "-0.4083055358"), printed("gamma", "0.01897428179"),
          printed("vega", "37.94856358"), printed("call_theta", "-4.486509926"), printed("put_theta", "-2.641699404"),
          printed("call_rho", "47.56147123"), printed("put_rho", "-47.56147123")}},
        {"implied volatility, worked example", "implied_volatility", priced("option_price", 10.450583572185565),
         {printed("volatility", "0.2000000000"), printed("vega", "37.52403469")}},
        {"implied volatility of 10.45", "implied_volatility", priced("option_price", 10.45),
         {printed("volatility", "0.1999844480"), printed("vega", "37.52388148")}},
        {"implied volatility of a put", "implied_volatility",
         coerced({{"option_price", number(6.5)}, {"spot", number(50)}, {"strike", number(55)}, {"time", number(0.5)},
                  {"rate", number(0.03)}, {"option_type", choice("put")}}),
         {printed("volatility", "0.2777406201"), printed("vega", "13.43998109")}},
    };
    // The same expect_named helper as the closed forms, again with 1e-9 as its second argument.
    for (const StatedCase& c : cases) expect_named(c, 1e-9);

    // The deltas differ by the dividend discount; the worked example reprices exactly.
    const auto greeks = solve("bs_greeks", {F(100), F(100), F(1), F(0.05), F(0.2), F(0.03)});
    ASSERT_TRUE(greeks);
    EXPECT_NEAR(item(*greeks, "call_delta") - item(*greeks, "put_delta"), 0.9704455335, 5e-11);
    // The implied volatility's residual is its repricing error; for the closed-form price it must
    // come under 1e-15, though it need not be 0.
    EXPECT_LT(dispatch("implied_volatility", priced("option_price", 10.450583572185565)).residual(), 1e-15);
}

// The no-arbitrage bounds of the call are strict: about 4.8770575 and 100 here.
TEST(Options, ParityBounds) {
    // For S = K = 100, T = 1, r = 0.05, q = 0 the lower bound is 100 - 100 e^(-0.05) =
    // 4.87705754992… and the upper bound is 100.
    const std::string bounds = "the call price violates the no-arbitrage bounds max(0, S e^-qT - K e^-rT) < C < S e^-qT";
    for (const double accepted : {4.88, 99.99}) {
        EXPECT_EQ(message_of(solve("put_call_parity", {F(accepted), F(100), F(100), F(1), F(0.05), F(0.0)})), "(solved)") << accepted;
    }
    // 4.8770575499 lies just under the lower bound and 100.0 equals the upper bound, so both ends
    // are excluded.
    for (const double refused : {4.87, 4.8770575499, 100.0, 150.0}) {
        EXPECT_EQ(message_of(solve("put_call_parity", {F(refused), F(100), F(100), F(1), F(0.05), F(0.0)})), bounds) << refused;
    }
    // A strike worth more than the spot leaves a lower bound of 0.
    EXPECT_EQ(message_of(solve("put_call_parity", {F(0.001), F(100), F(200), F(1), F(0.05), F(0.0)})), "(solved)");
}

// ---- the shared pricing ----

TEST(OptionPricing, InputsAndClosedForm) {
    // Integer and float market inputs alike come back as Python floats, printing as 100.0 rather
    // than 100.
    const auto inputs = require_option_inputs(I(100), I(100), I(1), F(0.05), F(0.2), I(0));
    ASSERT_TRUE(inputs);
    for (const PyValue* v : {&inputs->spot, &inputs->strike, &inputs->time, &inputs->rate, &inputs->volatility, &inputs->dividend_yield}) {
        EXPECT_TRUE(v->is(qor::py::Kind::Float)) << shown(*v);
    }
    EXPECT_EQ(shown(qor::py::make_tuple({inputs->spot, inputs->strike, inputs->time, inputs->rate, inputs->volatility, inputs->dividend_yield})),
              "(100.0, 100.0, 1.0, 0.05, 0.2, 0.0)");
    // The kernel's closed form is compared with the worked call and put, separately from the
    // dispatcher.
    const auto bs = black_scholes_prices(F(100), F(100), F(1), F(0.05), F(0.2), F(0));
    ASSERT_TRUE(bs);
    expect_close(bs->call.as_float(), 10.450583572185565, "call");
    expect_close(bs->put.as_float(), 5.573526022256971, "put");

    // N(0) must print exactly as 0.5.
    EXPECT_EQ(shown(normal_cdf(F(0))), "0.5");
    expect_close(normal_cdf(F(1.96))->as_float(), 0.9750021048517795, "N(1.96)");
    // φ(0) = 1/√(2π).
    expect_close(normal_pdf(F(0))->as_float(), 0.3989422804014327, "phi(0)");
    // Far in the lower tail the distribution keeps its digits.
    EXPECT_GT(normal_cdf(F(-30))->as_float(), 0.0);
}

TEST(OptionPricing, Payoffs) {
    const struct {
        PyValue payoff;
        double at;
        const char* value;
    } cases[] = {
        {put_payoff(F(100)), 90, "10.0"}, {put_payoff(F(100)), 110, "0.0"}, {call_payoff(F(100)), 110, "10.0"},
        {call_payoff(F(100)), 90, "0.0"}, {call_payoff(F(100)), 100, "0.0"}, {put_payoff(F(100)), 100, "0.0"},
    };
    // call_value passes a float price: max(S - K, 0) and max(K - S, 0), printed as floats and 0.0
    // at the strike.
    for (const auto& c : cases) EXPECT_EQ(shown(qor::py::call_value(c.payoff, F(c.at))), c.value) << c.at;
    // A payoff called without a price, or with a text, is an internal error, not a message.
    const std::vector<PyValue> none;
    for (const PyValue& payoff : {call_payoff(F(100)), put_payoff(F(100))}) {
        const auto unset = payoff.as_function().call(none);
        ASSERT_FALSE(unset);
        // Only ErrorKind::Value is excluded; which other kind is raised is left open.
        EXPECT_NE(unset.error().kind, ErrorKind::Value);
        const auto text = qor::py::call_value(payoff, S("110"));
        ASSERT_FALSE(text);
        EXPECT_NE(text.error().kind, ErrorKind::Value);
    }
}

// The price at a volatility is the closed form's, bit for bit, for the call and the put.
TEST(OptionPricing, PriceAtAVolatility) {
    // The market carries a volatility of 0.2, yet the returned functions are compared against
    // closed forms at each σ passed to them.
    const auto market = require_option_inputs(F(50), F(55), F(0.5), F(0.03), F(0.2), F(0.02));
    ASSERT_TRUE(market);
    const auto call = option_price_at_volatility(*market, S("call"));
    const auto put = option_price_at_volatility(*market, S("put"));
    ASSERT_TRUE(call && put);
    // σ from 0.0001 to 5 spans the implied-volatility bracket 0.01% to 500% named in its refusal.
    for (const double sigma : {0.0001, 0.05, 0.3, 1.7, 5.0}) {
        const auto bs = black_scholes_prices(F(50), F(55), F(0.5), F(0.03), F(sigma), F(0.02));
        ASSERT_TRUE(bs);
        // Printed forms are compared, so the two paths must agree to every digit the printing
        // shows.
        EXPECT_EQ(shown(qor::py::call_value(*call, F(sigma))), shown(bs->call)) << sigma;
        EXPECT_EQ(shown(qor::py::call_value(*put, F(sigma))), shown(bs->put)) << sigma;
    }
    const std::vector<PyValue> none;
    // Called without a volatility, the returned function fails.
    EXPECT_FALSE(call->as_function().call(none));
}

// ---- refusals ----

// Only the first failing check is reported: spot, strike, time, rate, dividend_yield, then
// the volatility; every later input below is bad too.
TEST(Options, ChecksOfTheMarketInputsInOrder) {
    // The rate and dividend messages both suggest writing 5% as 0.05.
    const std::string rate = "rate must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    const std::string dividend_yield = "dividend_yield must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    // The hint a volatility of 5 or more gets, float or int alike.
    const std::string percentage = "volatility is a decimal (20% = 0.2)";
    // Each case has bad values in every later slot. Text and a bool are not finite numbers. Rates
    // of exactly 1 and -1 are refused while -0.99 passes, so the range is open. Volatilities of 5
    // or more get the percentage hint, while 4.99 passes. The last case shows binomial_option
    // checking time before its steps and option type.
    const SolverRefusal cases[] = {
        {"black_scholes", {F(0), F(-1), F(0), F(1), F(20), F(1)}, "spot must be positive"},
        {"black_scholes", {F(nan), F(-1), F(0), F(1), F(20), F(1)}, "spot must be a finite number"},
        {"black_scholes", {S("100"), F(100), F(1), F(0.05), F(0.2), F(0)}, "spot must be a finite number"},
        {"black_scholes", {PyValue::boolean(true), F(100), F(1), F(0.05), F(0.2), F(0)}, "spot must be a finite number"},
        {"black_scholes", {F(100), F(-1), F(0), F(1), F(20), F(1)}, "strike must be positive"},
        {"black_scholes", {F(100), F(inf), F(0), F(1), F(20), F(1)}, "strike must be a finite number"},
        {"black_scholes", {F(100), F(100), F(0), F(1), F(20), F(1)}, "time must be positive"},
        {"bs_greeks", {F(100), F(100), F(0), F(0.05), F(0.2), F(0)}, "time must be positive"},
        {"black_scholes", {F(100), F(100), F(1), F(1), F(20), F(1)}, rate},
        {"black_scholes", {F(100), F(100), F(1), F(-1), F(0.2), F(0)}, rate},
        {"bs_greeks", {F(100), F(100), F(1), F(1.0), F(0.2), F(0)}, rate},
        {"black_scholes", {F(100), F(100), F(1), F(nan), F(20), F(1)}, "rate must be a finite number"},
        {"black_scholes", {F(100), F(100), F(1), F(0.05), F(20), F(1)}, dividend_yield},
        {"bs_greeks", {F(100), F(100), F(1), F(0.05), F(0.2), F(-1)}, dividend_yield},
        {"black_scholes", {F(100), F(100), F(1), F(0.05), F(nan), F(inf)}, "dividend_yield must be a finite number"},
        {"black_scholes", {F(100), F(100), F(1), F(0.05), F(0), F(0)}, "volatility must be positive"},
        {"black_scholes", {F(100), F(100), F(1), F(0.05), F(-inf), F(0)}, "volatility must be a finite number"},
        {"black_scholes", {F(100), F(100), F(1), F(0.05), F(5), F(0)}, percentage},
        {"black_scholes", {F(100), F(100), F(1), F(0.05), I(5), F(0)}, percentage},
        {"bs_greeks", {F(100), F(100), F(1), F(0.05), F(20), F(0)}, percentage},
        {"binomial_option", {F(100), F(100), F(1), F(0.05), F(20), I(3), S("call"), F(0)}, percentage},
        {"binomial_option", {F(100), F(100), F(0), F(0.05), F(0.2), I(0), S("straddle"), F(0)}, "time must be positive"},
    };
    // On failure the key and the whole argument list are printed.
    for (const SolverRefusal& c : cases) {
        EXPECT_EQ(message_of(solve(c.key, c.arguments)), c.message) << c.key << " " << shown(qor::py::make_list(c.arguments));
    }
    // Just inside the bounds.
    EXPECT_TRUE(solve("black_scholes", {F(100), F(100), F(1), F(-0.99), F(4.99), F(0)}));
    // 4.999999 is accepted, so the volatility's upper limit lies between it and 5.
    EXPECT_TRUE(solve("bs_greeks", {F(100), F(100), F(1), F(0.05), F(4.999999), F(0)}));
}

// The tree checks its steps and then the option's type after the market, and refuses a
// probability outside (0, 1); the engine's reading refuses the steps and types outside the
// pack's declarations first, but the solver answers them too.
TEST(Options, ChecksOfTheTree) {
    // The market is fixed at the worked option; only volatility, steps and type vary, in slots
    // five to seven of the tree's arguments.
    const auto tree_of = [](PyValue volatility, PyValue steps, PyValue option_type) {
        return std::vector<PyValue>{F(100), F(100), F(1), F(0.05), std::move(volatility), std::move(steps), std::move(option_type), F(0)};
    };
    const std::string probability = "the risk-neutral probability is outside 0..1: use more steps";
    // Steps are checked before the type, so 2.5 with straddle names the steps; text "3" and NaN
    // are not whole numbers; the range is 1 to 1000. The type is case-sensitive and a missing one
    // is refused. Volatility 0.01 in one step gives u = e^0.01, below the growth e^0.05, so p
    // exceeds 1.
    const SolverRefusal cases[] = {
        {"binomial_option", tree_of(F(0.2), F(2.5), S("straddle")), "steps must be a whole number"},
        {"binomial_option", tree_of(F(0.2), S("3"), S("call")), "steps must be a whole number"},
        {"binomial_option", tree_of(F(0.2), F(nan), S("call")), "steps must be a whole number"},
        {"binomial_option", tree_of(F(0.2), I(0), S("straddle")), "steps must be at least 1"},
        {"binomial_option", tree_of(F(0.2), I(1001), S("call")), "steps must be at most 1000"},
        {"binomial_option", tree_of(F(0.2), I(3), S("straddle")), "option_type is call or put"},
        {"binomial_option", tree_of(F(0.2), I(3), S("Call")), "option_type is call or put"},
        {"binomial_option", tree_of(F(0.2), I(3), PyValue()), "option_type is call or put"},
        // Growth at the rate equals the move up: p is exactly 1.
        {"binomial_option", tree_of(F(0.05), I(1), S("call")), probability},
        {"binomial_option", tree_of(F(0.01), I(1), S("put")), probability},
    };
    for (const SolverRefusal& c : cases) {
        EXPECT_EQ(message_of(solve(c.key, c.arguments)), c.message) << shown(qor::py::make_list(c.arguments));
    }
    // A float 3.0 is accepted as a whole number of steps.
    EXPECT_TRUE(solve("binomial_option", tree_of(F(0.2), F(3.0), S("put"))));
}

TEST(Options, ChecksOfParityAndImpliedVolatility) {
    // Refusal for prices beyond what σ from 0.01% to 500% can produce, including those outside the
    // no-arbitrage bounds.
    const std::string bracket =
        "the price is outside the range Black-Scholes can produce (volatility 0.01% to 500%): it violates the no-arbitrage "
        "bounds or implies an extreme volatility";
    // Refusal for an option whose price barely moves with volatility.
    const std::string far = "the option is too far from the money: its price barely depends on volatility, so the implied "
                            "volatility is not well determined";
    // Argument order price, spot, strike, time, rate, dividend yield (fixed at 0), option type;
    // strike, time and rate default to the worked option.
    const auto implied = [](PyValue price, PyValue spot, PyValue option_type, double strike = 100, double time = 1,
                            double rate = 0.05) {
        return std::vector<PyValue>{std::move(price), std::move(spot), F(strike), F(time), F(rate), F(0), std::move(option_type)};
    };
    // The call at σ = 5 is about 98.79, so 99 is refused though under the bound 100, while 98.78
    // passes. For the put with S 50, K 55, T 0.5, r 0.03, K e^(-rT) ≈ 54.1812, so its lower bound
    // is about 4.1812; 4.18 is refused and 4.182 passes, and at σ = 5 the put lies between 50.16,
    // which passes, and 50.2, which is refused. Strike 300 over 0.1 years leaves a price of 0.0001
    // with almost no volatility dependence.
    const SolverRefusal cases[] = {
        // The market inputs come before the call price, whatever its value.
        {"put_call_parity", {F(0), F(0), F(100), F(1), F(0.05), F(0)}, "spot must be positive"},
        {"put_call_parity", {F(0), F(100), F(100), F(1), F(0.05), F(1)},
         "dividend_yield must be a decimal rate between -1 and 1 (write 5% or 0.05)"},
        {"put_call_parity", {F(0), F(100), F(100), F(1), F(0.05), F(0)}, "call_price must be positive"},
        {"put_call_parity", {S("10"), F(100), F(100), F(1), F(0.05), F(0)}, "call_price must be a finite number"},
        {"implied_volatility", implied(F(0), F(0), S("straddle")), "spot must be positive"},
        {"implied_volatility", implied(F(0), F(100), S("straddle")), "option_price must be positive"},
        {"implied_volatility", implied(F(inf), F(100), S("straddle")), "option_price must be a finite number"},
        {"implied_volatility", implied(F(10.45), F(100), S("straddle")), "option_type is call or put"},
        {"implied_volatility", implied(F(10.45), F(100), PyValue()), "option_type is call or put"},
        {"implied_volatility", implied(F(120), F(100), S("call")), bracket},
        {"implied_volatility", implied(F(99), F(100), S("call")), bracket},
        {"implied_volatility", implied(F(4.8), F(100), S("call")), bracket},
        {"implied_volatility", implied(F(4.877057549928594), F(100), S("call")), bracket},
        {"implied_volatility", implied(F(50.2), F(50), S("put"), 55, 0.5, 0.03), bracket},
        {"implied_volatility", implied(F(4.18), F(50), S("put"), 55, 0.5, 0.03), bracket},
        {"implied_volatility", implied(F(0.0001), F(100), S("call"), 300, 0.1), far},
    };
    // On failure the key and the whole argument list are printed.
    for (const SolverRefusal& c : cases) {
        EXPECT_EQ(message_of(solve(c.key, c.arguments)), c.message) << c.key << " " << shown(qor::py::make_list(c.arguments));
    }
    // Just inside the bracket.
    EXPECT_TRUE(solve("implied_volatility", implied(F(4.878), F(100), S("call"))));
    EXPECT_TRUE(solve("implied_volatility", implied(F(98.78), F(100), S("call"))));
    EXPECT_TRUE(solve("implied_volatility", implied(F(4.182), F(50), S("put"), 55, 0.5, 0.03)));
    EXPECT_TRUE(solve("implied_volatility", implied(F(50.16), F(50), S("put"), 55, 0.5, 0.03)));
}

// ---- defaults and the re-checks ----

// Leaving out the dividend yield is giving 0.0, leaving out the option's type giving "call",
// in the answer and in the re-check.
TEST(Options, DefaultsInTheAnswerAndTheReCheck) {
    // stated gives every optional input its default; optional names those to leave out one at a
    // time.
    const struct {
        std::string key;
        CoercedInputs stated;
        std::vector<const char*> optional;
    } cases[] = {
        {"black_scholes", worked_option({{"dividend_yield", number(0.0)}}), {"dividend_yield"}},
        {"bs_greeks", worked_option({{"dividend_yield", number(0.0)}}), {"dividend_yield"}},
        {"binomial_option", tree(3, {{"dividend_yield", number(0.0)}, {"option_type", choice("call")}}), {"dividend_yield", "option_type"}},
        {"put_call_parity", priced("call_price", 10.45, {{"dividend_yield", number(0.0)}}), {"dividend_yield"}},
        {"implied_volatility", priced("option_price", 10.45, {{"dividend_yield", number(0.0)}, {"option_type", choice("call")}}),
         {"dividend_yield", "option_type"}},
    };
    // Each procedure is solved once with its defaults stated, and that answer is the yardstick for
    // the omissions.
    for (const auto& c : cases) {
        const ProcedureOutcome given = dispatch(c.key, c.stated);
        ASSERT_EQ(given.kind(), ProcedureOutcome::Kind::outputs) << c.key;
        for (const char* symbol : c.optional) {
            // Removes just one optional symbol from a copy, so each default is checked on its own.
            CoercedInputs without = c.stated;
            without.erase(without.find(symbol));
            const ProcedureOutcome defaulted = dispatch(c.key, without);
            ASSERT_EQ(defaulted.kind(), ProcedureOutcome::Kind::outputs) << c.key << " " << symbol;
            // Outputs and residual with the symbol left out must equal those with its default
            // stated, pair for pair.
            EXPECT_EQ(defaulted.output_pairs(), given.output_pairs()) << c.key << " " << symbol;
            EXPECT_EQ(defaulted.residual(), given.residual()) << c.key << " " << symbol;
        }
        // implied_volatility's residual comes from repricing and is only required to match; every
        // other procedure must re-check to exactly 0.
        if (c.key != "implied_volatility") {
            EXPECT_EQ(given.residual(), 0.0) << c.key;
        }
    }
}

// A Python dict with str keys, the shape the re-check takes for both the answer and the inputs.
PyValue result_dict(std::vector<std::pair<const char*, PyValue>> entries) {
    std::vector<qor::py::ValuePair> pairs;
    for (auto& [key, value] : entries) pairs.emplace_back(S(key), std::move(value));
    return qor::py::make_dict(std::move(pairs));
}

// The implied volatility's re-check reprices at the reported volatility; one it cannot
// reprice at never passes.
TEST(Options, TheImpliedVolatilitysReCheck) {
    // The re-check is taken from the procedure table's implied_volatility row, not reached through
    // dispatch.
    const auto recheck = find_row(procedure_table(), "implied_volatility")->recheck;
    ASSERT_TRUE(recheck);
    // No dividend yield or option type, so the re-check must fill in their defaults itself.
    const PyValue call = result_dict({{"option_price", F(10.45)}, {"spot", F(100)}, {"strike", F(100)}, {"time", F(1)}, {"rate", F(0.05)}});
    const PyValue put = result_dict({{"option_price", F(6.5)}, {"spot", F(50)}, {"strike", F(55)}, {"time", F(0.5)},
                                     {"rate", F(0.03)}, {"option_type", S("put")}});
    // recheck takes the answer dict first and the inputs second; this lambda takes them the other
    // way round and returns the printed result.
    const auto residual = [&](const PyValue& fresh, PyValue first) { return shown(recheck(first, fresh)); };
    // An answer dict with the given volatility and a vega of 37.5.
    const auto at = [](PyValue volatility) { return result_dict({{"volatility", std::move(volatility)}, {"vega", F(37.5)}}); };
    // NaN, infinities, 0, a negative, text and None must each give an infinite residual rather
    // than an error.
    for (const PyValue& unusable : {F(nan), F(inf), F(-inf), F(0), F(-0.2), S("0.2"), PyValue()}) {
        EXPECT_EQ(residual(call, at(unusable)), "inf") << shown(unusable);
    }
    EXPECT_EQ(residual(call, result_dict({{"vega", F(37.5)}})), "inf");
    // The put is repriced as a put: the call at its volatility is far off.
    const auto put_answer = solve("implied_volatility", {F(6.5), F(50), F(55), F(0.5), F(0.03), F(0.0), S("put")});
    ASSERT_TRUE(put_answer);
    const auto repriced = recheck(*put_answer, put);
    ASSERT_TRUE(repriced);
    // The put's answer reprices as a put to within 1e-12.
    EXPECT_LE(repriced->as_float(), 1e-12);
    const PyValue as_call = result_dict({{"option_price", F(6.5)}, {"spot", F(50)}, {"strike", F(55)}, {"time", F(0.5)}, {"rate", F(0.03)}});
    // Read without option_type, the same answer is repriced as a call and misses by more than 0.1.
    EXPECT_GT(recheck(*put_answer, as_call)->as_float(), 0.1);
    // A volatility a little off reprices a little off, relative to a price above 1.
    const auto off = recheck(at(F(0.21)), call);
    ASSERT_TRUE(off);
    EXPECT_NEAR(off->as_float(), (37.524 * 0.01 + 0.0006) / 10.45, 0.003);
    // Without a market price the re-check fails, and the answer is refused.
    EXPECT_FALSE(recheck(at(F(0.2)), result_dict({{"spot", F(100)}, {"strike", F(100)}, {"time", F(1)}, {"rate", F(0.05)}})));
}

// ---- extreme inputs ----

struct HostileCase {
    // key and inputs go straight to dispatch; end is the expected kind of ending, a message or an
    // answer.
    std::string key;
    CoercedInputs inputs;
    End end;
};

// Text, NaN, infinities and the largest doubles end in a message, an internal error or an
// answer, quickly; never in a crash or a hang. An overflow of exp or of a power is an
// internal error.
TEST(Options, HostileInputs) {
    // Spot 1e308 still answers for black_scholes and bs_greeks; with time 1e308 and rate -0.5 the
    // factor e^(0.5·1e308) overflows. In the tree, time 1e308 gives σ√dt = 2e153, whose
    // exponential overflows. A call price of 1e308 equals S e^(-qT), the strict upper bound, so
    // parity refuses it.
    const HostileCase cases[] = {
        {"black_scholes", worked_option({{"spot", CoercedValue::text("100")}}), End::message},
        {"black_scholes", worked_option({{"volatility", CoercedValue::text("20%")}}), End::message},
        {"bs_greeks", worked_option({{"rate", number(nan)}}), End::message},
        {"binomial_option", tree(3, {{"time", number(inf)}}), End::message},
        {"black_scholes", worked_option({{"spot", number(1e308)}}), End::answer},
        {"bs_greeks", worked_option({{"spot", number(1e308)}}), End::answer},
        // exp(-r T) leaves the doubles, which the answer says.
        {"black_scholes", worked_option({{"time", number(1e308)}, {"rate", number(-0.5)}}), End::message},
        {"bs_greeks", worked_option({{"time", number(1e308)}, {"rate", number(-0.5)}}), End::message},
        {"put_call_parity", priced("call_price", 10.45, {{"time", number(1e308)}, {"rate", number(-0.5)}}), End::message},
        {"implied_volatility", priced("option_price", 10.45, {{"time", number(1e308)}, {"rate", number(-0.5)}}), End::message},
        // e^(sigma sqrt(dt)) leaves the doubles.
        {"binomial_option", tree(1, {{"time", number(1e308)}}), End::message},
        // The power u^j leaves the doubles; the option's price does not.
        {"binomial_option", tree(1000, {{"volatility", number(4.9)}, {"time", number(1e6)}}), End::answer},
        // The prices at expiry pass the largest double; the option's price does not.
        {"binomial_option", tree(1000, {{"spot", number(1e308)}}), End::answer},
        // A volatility too small to move the price: u - d is 0, which is refused before the
        // probability divides by it.
        {"binomial_option", tree(1, {{"volatility", number(1e-300)}}), End::message},
        {"binomial_option", tree(1000, {{"spot", number(1e-300)}, {"strike", number(1e-300)}}), End::answer},
        {"put_call_parity", priced("call_price", 1e308, {{"spot", number(1e308)}, {"strike", number(1e308)}}), End::message},
        {"implied_volatility", priced("option_price", 1e307, {{"spot", number(1e308)}, {"strike", number(1e308)}}), End::answer},
        {"implied_volatility", priced("option_price", 5e-324), End::message},
        {"implied_volatility", priced("option_price", 10.45, {{"option_type", CoercedValue::boolean(true)}}), End::message},
    };
    for (const HostileCase& c : cases) {
        // The clock spans only the dispatch, not building the inputs.
        const auto start = std::chrono::steady_clock::now();
        const ProcedureOutcome outcome = dispatch(c.key, c.inputs);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // When the outcome is a message, its text is appended to the failure report.
        EXPECT_EQ(end_of(outcome), c.end) << c.key << (outcome.kind() == ProcedureOutcome::Kind::message ? ": " + outcome.message_text() : "");
        // Five seconds per case is the bound that tells an answer from a hang, which matters most
        // for the 1000-step trees.
        EXPECT_LT(seconds, 5.0) << c.key;
    }
}

// ---- through `solve`, with the model's records ----

// A refusal reaches the user framed by the procedure's name. The engine's own reading of the
// inputs comes first: steps that are not a whole number and an option type outside the
// choices never reach the solvers, whose own messages the tests above hold.
TEST(Options, RefusalsThroughSolve) {
    // The worked market without a volatility; each case appends what it needs, and a later entry
    // with the same symbol is left to the engine.
    const auto market = [](std::vector<InputEntry> extra) {
        std::vector<InputEntry> inputs = {num("spot", 100), num("strike", 100), num("time", 1), num("rate", 0.05)};
        inputs.insert(inputs.end(), extra.begin(), extra.end());
        return inputs;
    };
    // Each refusal reaches the user as the procedure's title, a colon, the solver's message and a
    // closing period.
    const RefusalCase cases[] = {
        {"black_scholes", market({num("volatility", 20)}), "Black-Scholes option prices: volatility is a decimal (20% = 0.2)."},
        {"black_scholes", market({num("volatility", 5), num("dividend_yield", 1)}),
         "Black-Scholes option prices: dividend_yield must be a decimal rate between -1 and 1 (write 5% or 0.05)."},
        {"bs_greeks", market({num("volatility", 0.2), num("time", 0)}), "Black-Scholes Greeks: time must be positive."},
        {"binomial_option", market({num("volatility", 0.05), count("steps", 1)}),
         "Binomial option price (Cox-Ross-Rubinstein): the risk-neutral probability is outside 0..1: use more steps."},
        {"binomial_option", market({num("volatility", 0.2), count("steps", 1001)}),
         "Binomial option price (Cox-Ross-Rubinstein): steps must be at most 1000."},
        {"put_call_parity", market({num("call_price", 4.87)}),
         "Put-call parity: the call price violates the no-arbitrage bounds max(0, S e^-qT - K e^-rT) < C < S e^-qT."},
        {"implied_volatility", market({num("option_price", 120)}),
         "Implied volatility: the price is outside the range Black-Scholes can produce (volatility 0.01% to 500%): it "
         "violates the no-arbitrage bounds or implies an extreme volatility."},
        {"implied_volatility", {num("option_price", 0.0001), num("spot", 100), num("strike", 300), num("time", 0.1), num("rate", 0.05)},
         "Implied volatility: the option is too far from the money: its price barely depends on volatility, so the implied "
         "volatility is not well determined."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
    // Steps of 2.5 as a plain number are refused by the engine's own reading, so the outcome is
    // INVALID_INPUT without the solver's wording.
    const SolveAnswer half_step = ask("binomial_option", market({num("volatility", 0.2), num("steps", 2.5)}));
    EXPECT_EQ(half_step.outcome, "INVALID_INPUT");
    EXPECT_EQ(half_step.message.find("steps must be a whole number"), std::string::npos) << half_step.message;
    // A straddle is likewise stopped before either solver, for both procedures that take an option
    // type.
    for (const char* key : {"binomial_option", "implied_volatility"}) {
        const SolveAnswer straddle =
            ask(key, market({num("volatility", 0.2), count("steps", 3), num("option_price", 10.45), text("option_type", "straddle")}));
        EXPECT_EQ(straddle.outcome, "INVALID_INPUT") << key;
        EXPECT_EQ(straddle.message.find("option_type is call or put"), std::string::npos) << straddle.message;
    }
    // Without a volatility, black_scholes asks for more input rather than refusing.
    EXPECT_EQ(ask("black_scholes", market({})).outcome, "NEEDS_INPUT");
}

TEST(Options, AnswersThroughSolve) {
    // The same worked market as the refusals, built fresh for these answers.
    const auto market = [](std::vector<InputEntry> extra) {
        std::vector<InputEntry> inputs = {num("spot", 100), num("strike", 100), num("time", 1), num("rate", 0.05)};
        inputs.insert(inputs.end(), extra.begin(), extra.end());
        return inputs;
    };
    // pv_strike 95.1229424500714 is 100 e^(-0.05), and with q = 0 pv_spot is the spot itself.
    const ValueCase cases[] = {
        {"black_scholes", market({num("volatility", 0.2)}),
         {{"call", 10.450583572185565}, {"put", 5.573526022256971}, {"d1", 0.35}, {"d2", 0.15}}},
        {"put_call_parity", market({num("call_price", 10.450583572185565)}),
         {{"put_price", 5.573526022256971}, {"pv_strike", 95.1229424500714}, {"pv_spot", 100.0}}},
    };
    for (const ValueCase& c : cases) expect_solved_values(c);
    // Solved from 10.45 rather than the closed-form price, so the volatility lands just under 0.2.
    EXPECT_NEAR(output(ask("implied_volatility", market({num("option_price", 10.45)})), "volatility"), 0.1999844480, 5e-11);
    EXPECT_NEAR(output(ask("binomial_option", market({num("volatility", 0.2), count("steps", 3), text("option_type", "put")})), "price"),
                6.1668135, 5e-8);
    // Vega for the worked option, about 37.524 per unit of volatility.
    EXPECT_NEAR(output(ask("bs_greeks", market({num("volatility", 0.2)})), "vega"), 37.52403469, 5e-9);
}

// The tree and the bisection included: a budget that runs out anywhere is never an answer.
TEST(Options, WorkLimitNeverBecomesAnAnswer) {
    // The worked market again, extended per request below.
    const auto market = [](std::vector<InputEntry> extra) {
        std::vector<InputEntry> inputs = {num("spot", 100), num("strike", 100), num("time", 1), num("rate", 0.05)};
        inputs.insert(inputs.end(), extra.begin(), extra.end());
        return inputs;
    };
    // One request per procedure, each with every input it needs to answer.
    const Request requests[] = {
        {"black_scholes", market({num("volatility", 0.2), num("dividend_yield", 0.02)})},
        {"binomial_option", market({num("volatility", 0.2), count("steps", 4)})},
        {"put_call_parity", market({num("call_price", 10.45)})},
        {"bs_greeks", market({num("volatility", 0.2)})},
        {"implied_volatility", market({num("option_price", 10.45)})},
    };
    // Every request is run under a work limit; none of these runs may come back as an answer.
    for (const Request& request : requests) expect_work_limit_never_answers(request);
}

TEST(Options, DocumentedFormsMatchTheirRecords) {
    // All five option procedures, in alphabetical order, are checked against their records.
    for (const char* key : {"binomial_option", "black_scholes", "bs_greeks", "implied_volatility", "put_call_parity"}) {
        expect_documented_forms_match_record(key);
    }
}

}  // namespace
}  // namespace valmora
