/*
 * Checks the price_indices and gdp_deflator procedures. From two years of prices and quantities
 * they give either Laspeyres, Paasche and Fisher indices, or nominal and real GDP with the
 * deflator, inflation and real growth. A Years value holds the four lists, and helpers pass it in
 * three forms: coerced inputs for stated values and direct dispatch, positional values for
 * solve_as, and typed entries for the full solve. The tests pin outputs to worked figures down to
 * the bit and check that Fisher lies between the other two. They also check the order in which
 * input checks refuse, and magnitudes at both ends of the double range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "py/objects.h"
#include "support/high_precision.h"
#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;

struct Years {
    std::vector<double> base_prices, base_quantities, current_prices, current_quantities;
};

// Laspeyres prices the base quantities: 100 * (3 * 100 + 6 * 50) / (2 * 100 + 5 * 50) = 133.33.
// Paasche prices the current ones: 100 * 690 / 500 = 138. Fisher is sqrt(133.33 * 138) = 135.65.
const Years worked = {{2, 5}, {100, 50}, {3, 6}, {150, 40}};
// The current quantities are the base ones times 1.2: every index is 400/3.
const Years scaled = {{2, 5}, {100, 50}, {3, 6}, {120, 60}};

CoercedInputs baskets(const Years& y) {
    return coerced({{"base_prices", vector(y.base_prices)},
                    {"base_quantities", vector(y.base_quantities)},
                    {"current_prices", vector(y.current_prices)},
                    {"current_quantities", vector(y.current_quantities)}});
}

// Builds a list value with each number wrapped by F. An empty vector gives an empty list, which
// the solver refuses as too short.
PyValue list(const std::vector<double>& xs) {
    std::vector<PyValue> items;
    for (const double x : xs) items.push_back(F(x));
    return qor::py::make_list(std::move(items));
}

// The positional order solve_as hands to the solver: base prices, base quantities, current prices,
// current quantities.
std::vector<PyValue> arguments(const Years& y) {
    return {list(y.base_prices), list(y.base_quantities), list(y.current_prices), list(y.current_quantities)};
}

// Equal to the value up to 1e-15 of it: the last bit or two of a float.
Stated last_bit(const char* symbol, double value) {
    // The tolerance scales with the value, so a stated 0 would need an exact match; zero outputs
    // are therefore stated with bits instead.
    return {symbol, Stated::Match::figures, value, 1e-15 * std::fabs(value), ""};
}

std::vector<Stated> indices(double laspeyres, double paasche, double fisher) {
    return {last_bit("laspeyres", laspeyres), last_bit("paasche", paasche), last_bit("fisher", fisher)};
}

// Prices and quantities that change by a share small enough to round away next to 1:
// inflation and real growth keep their digits, also where goods move both ways.
TEST(PriceIndices, SmallChangesKeepTheirDigits) {
    const std::vector<double> base_prices{2, 5, 7.5};
    const std::vector<double> base_quantities{100, 50, 10};
    // r runs from a change that barely moves 1 + r up to a millionth, plus one negative. Each r is
    // tried with all goods moving alike and with goods moving by different amounts in both
    // directions.
    for (const double r : {1e-15, 1e-12, 1e-9, 1e-6, -1e-9}) {
        for (const std::vector<double>& moves : {std::vector<double>{1, 1, 1}, std::vector<double>{1, -0.5, 3}}) {
            std::vector<double> current_prices, current_quantities;
            for (std::size_t i = 0; i < moves.size(); ++i) {
                // For r = 1e-15, 1 + r keeps only a few bits of r. The expected figures are built
                // from these same rounded doubles, so the test measures the procedure, not the
                // rounding of its inputs.
                current_prices.push_back(base_prices[i] * (1 + r * moves[i]));
                current_quantities.push_back(base_quantities[i] * (1 - r * moves[i]));
            }
            // Converts each price to Precise before multiplying, so no product or partial sum is
            // rounded to a double.
            const auto cost = [](const std::vector<double>& prices, const std::vector<double>& quantities) {
                Precise total = 0.0;
                for (std::size_t i = 0; i < prices.size(); ++i) total = total + Precise(prices[i]) * quantities[i];
                return total;
            };
            // Nominal prices the current quantities at current prices, real at base prices. Taking
            // nominal / real - 1 in Precise keeps the tiny difference from 1 that a double
            // subtraction would cancel away.
            const Precise nominal = cost(current_prices, current_quantities);
            const Precise real = cost(base_prices, current_quantities);
            const Precise base_year = cost(base_prices, base_quantities);
            expect_reference_values({"gdp_deflator",
                                     {flows("base_prices", base_prices), flows("base_quantities", base_quantities),
                                      flows("current_prices", current_prices),
                                      flows("current_quantities", current_quantities)},
                                     {{"deflator", Precise(100.0) * nominal / real},
                                      {"inflation", nominal / real - 1.0},
                                      {"real_growth", real / base_year - 1.0}}});
        }
    }
}

TEST(PriceIndices, StatedValues) {
    // For the scaled baskets, the base quantities cost 600 / 450 and the current ones 720 / 540,
    // both 4/3, so all three indices agree and real growth is 540 / 450 - 1 = 0.2. With unchanged
    // prices, nominal and real GDP are both 2 * 120 + 5 * 0 + 0.1 * 7 = 240.7, so the deflator is
    // exactly 100 and inflation exactly 0.
    const StatedCase cases[] = {
        // Basket costs 600 / 450 and 690 / 500.
        {"worked example", "price_indices", baskets(worked),
         {last_bit("laspeyres", 400.0 / 3), last_bit("paasche", 138.0), figures("fisher", "135.65")}},
        {"current quantities 1.2 times the base", "price_indices", baskets(scaled), indices(400.0 / 3, 400.0 / 3, 400.0 / 3)},
        {"gdp worked example", "gdp_deflator", baskets(scaled),
         {last_bit("nominal_gdp", 720), last_bit("real_gdp", 540), last_bit("deflator", 400.0 / 3),
          last_bit("inflation", 1.0 / 3), last_bit("real_growth", 0.2)}},
        // One good: every index is 100 p1/p0, real growth q1/q0 - 1.
        {"one good", "price_indices", baskets({{4}, {10}, {5}, {12}}), indices(125, 125, 125)},
        {"one good, gdp", "gdp_deflator", baskets({{4}, {10}, {5}, {12}}),
         {last_bit("nominal_gdp", 60), last_bit("real_gdp", 48), last_bit("deflator", 125), last_bit("inflation", 0.25),
          last_bit("real_growth", 0.2)}},
        // The same prices in both years.
        {"unchanged prices", "price_indices", baskets({{2, 5, 0.1}, {100, 50, 3}, {2, 5, 0.1}, {120, 0, 7}}), indices(100, 100, 100)},
        {"unchanged prices, gdp", "gdp_deflator", baskets({{2, 5, 0.1}, {100, 50, 3}, {2, 5, 0.1}, {120, 0, 7}}),
         {last_bit("nominal_gdp", 240.7), last_bit("real_gdp", 240.7), bits("deflator", 100), bits("inflation", 0),
          last_bit("real_growth", 240.7 / 450.3 - 1)}},
    };
    for (const StatedCase& c : cases) expect_stated(c);
    // The stated figures to the bit, as the steps give them in floats.
    const StatedCase exact[] = {
        {"worked example, bit for bit", "price_indices", baskets(worked),
         {bits("laspeyres", 133.33333333333334), bits("paasche", 138.0), bits("fisher", 135.64659966250537)}},
        {"gdp, bit for bit", "gdp_deflator", baskets(scaled),
         {bits("nominal_gdp", 720), bits("real_gdp", 540), bits("deflator", 133.33333333333334),
          bits("inflation", 0.3333333333333335), bits("real_growth", 0.19999999999999996)}},
    };
    // The stated inflation bits, 0.3333333333333335, are those of 133.33333333333334 / 100 - 1 in
    // doubles. By contrast, 720.0 / 540.0 - 1 gives 0.33333333333333326.
    for (const StatedCase& c : exact) expect_stated(c);
}

// Fisher's index, the geometric mean, lies between the other two whichever way they differ.
TEST(PriceIndices, FisherLiesBetween) {
    // The second basket gives Laspeyres 100 (60 / 60) and Paasche 80 (60 / 75), the reverse order
    // of the worked one. The third has zero quantities and gives 122.2 (11 / 9) and 100 (15 / 15).
    // With one good both are 50 and Fisher equals them, which the non-strict checks allow.
    const Years cases[] = {
        worked,
        {{1, 1, 1}, {10, 20, 30}, {2, 0.5, 1}, {5, 40, 30}},
        {{3.5, 0.25, 8}, {0, 4, 1}, {3, 0.5, 9}, {2, 0, 1}},
        {{100}, {1}, {50}, {3}},
    };
    for (const Years& y : cases) {
        const auto result = solve_as("price_indices", arguments(y));
        ASSERT_TRUE(result) << shown(result);
        const double l = item(*result, "laspeyres"), p = item(*result, "paasche"), f = item(*result, "fisher");
        EXPECT_LE(std::fmin(l, p), f) << shown(result);
        EXPECT_LE(f, std::fmax(l, p)) << shown(result);
    }
}

TEST(PriceIndices, ChecksInOrder) {
    const std::string lengths = "one price and quantity per good in each year";
    const std::string signs = "prices must be positive and quantities non-negative";
    const std::string empty_year = "each year needs a positive quantity";
    // A default value passed where a list belongs is refused like an empty list.
    const PyValue none;
    // Each input is first checked on its own. Then lengths are checked, then signs, then whether
    // each year has a positive quantity. -0.0 passes as non-negative, so the base year {0, -0.0}
    // is refused as an empty year, not for its sign.
    const SolverRefusal cases[] = {
        {"gdp_deflator", arguments({{2, 5}, {100, 50}, {3}, {120, 60}}), lengths},
        {"price_indices", arguments({{2, 5}, {100, 50, 1}, {3, 6}, {120, 60}}), lengths},
        {"price_indices", arguments({{2, 5}, {100, 50}, {3, 6}, {120}}), lengths},
        {"price_indices", arguments({{2, 0}, {100, 50}, {3, 6}, {120, 60}}), signs},
        {"price_indices", arguments({{2, 5}, {100, 50}, {3, -6}, {120, 60}}), signs},
        {"gdp_deflator", arguments({{2, 5}, {100, -50}, {3, 6}, {120, 60}}), signs},
        // A quantity of 0 is accepted, a whole year of them is not.
        {"gdp_deflator", arguments({{2, 5}, {100, 50}, {3, 6}, {0, 0}}), empty_year},
        {"price_indices", arguments({{2, 5}, {0, -0.0}, {3, 6}, {1, 0}}), empty_year},
        // A zero price is refused before the totals are looked at; unequal lengths before signs.
        {"price_indices", arguments({{0, 5}, {0, 0}, {3, 6}, {0, 0}}), signs},
        {"price_indices", arguments({{0, 5}, {100}, {3, 6}, {0, 0}}), lengths},
        // Each input is validated in turn, the first failure is the message.
        {"price_indices", {list({}), list({nan}), list({3}), list({1})}, "base_prices needs at least 1 values"},
        {"price_indices", {list({2}), none, list({3}), list({1})}, "base_quantities needs at least 1 values"},
        {"price_indices", {list({2}), list({1}), list({3, inf}), list({})}, "current_prices must be a finite number"},
        {"gdp_deflator", {list({2}), list({1}), list({3}), qor::py::make_str("1, 2")}, "current_quantities needs at least 1 values"},
        {"gdp_deflator", {list({2}), list({1}), list({3}), list({nan})}, "current_quantities must be a finite number"},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

TEST(PriceIndices, ExtremeInputs) {
    // Every product underflows to 0.0: the basket costs are zero, and refused before the
    // division.
    const Years underflowing = {{1e-200, 1e-200}, {1e-200, 1e-200}, {1e-200, 1e-200}, {1e-200, 1e-200}};
    // Each exact product is 1e-400, far below the smallest double, so each cost is 0.0 as a
    // double. The refusal still states the cost's order of magnitude.
    EXPECT_EQ(message_of(solve_as("price_indices", arguments(underflowing))),
              "with these inputs, the basket's cost at base prices comes out at about 1e-400, smaller than the smallest "
              "number this program can represent (about 1e-308): it is effectively zero, and the index divides by it");
    // For GDP the same failure is named after real GDP, the deflator's divisor.
    EXPECT_EQ(message_of(solve_as("gdp_deflator", arguments(underflowing))),
              "with these inputs, real GDP comes out at about 1e-400, smaller than the smallest number this program can "
              "represent (about 1e-308): it is effectively zero, and the deflator divides by it");
    // (k * 7919) % 1000 spreads base prices over 0.5 to 999.5, and the other multiplier spreads
    // current prices over 0.25 to 999.25. Quantities, taken % 97, run from 0 to 96, with zeros
    // such as at k = 0.
    std::vector<double> base_prices(100000), current_prices(100000), quantities(100000);
    for (std::size_t k = 0; k < quantities.size(); ++k) {
        base_prices[k] = 0.5 + static_cast<double>((k * 7919) % 1000);
        current_prices[k] = 0.25 + static_cast<double>((k * 15485863) % 1000);
        quantities[k] = static_cast<double>((k * 104729) % 97);
    }
    // Base prices double as current quantities, so every current quantity is at least 0.5.
    const Years many = {base_prices, quantities, current_prices, base_prices};
    // 1e300 * 1e300 overflows a double, but the prices are the same in both years.
    const Years huge = {{1e300, 1}, {1e300, 1}, {1e300, 1}, {1e300, 1}};
    // The tiny case's products, 1e-320 and 2e-320, are subnormal: below the smallest normal
    // double, about 2.2e-308, yet not zero. Laspeyres is therefore 2e-320 / 1e-320 = 200 and an
    // answer is given.
    const struct {
        const char* what;
        const char* key;
        CoercedInputs inputs;
        End end;
    } cases[] = {
        {"underflow", "price_indices", baskets(underflowing), End::message},
        {"underflow", "gdp_deflator", baskets(underflowing), End::message},
        // Both costs pass the largest double, but the indices are 100: they are computed from
        // the costs' significands and powers of two. Nominal GDP itself is past it: refused.
        {"costs past the float range", "price_indices", baskets(huge), End::answer},
        {"costs past the float range", "gdp_deflator", baskets(huge), End::message},
        {"tiny costs that stay above 0", "price_indices", baskets({{1e-160}, {1e-160}, {2e-160}, {1e-160}}), End::answer},
        {"100,000 goods", "price_indices", baskets(many), End::answer},
        {"100,000 goods", "gdp_deflator", baskets(many), End::answer},
    };
    // dispatch_native runs the procedure on coerced inputs, and end_of reduces its outcome to the
    // End kind compared here.
    for (const auto& c : cases) EXPECT_EQ(end_of(dispatch_native(c.key, c.inputs)), c.end) << c.what << " " << c.key;
}

// The full solve path, where a procedure's refusal is prefixed with its title.
TEST(PriceIndices, ThroughSolve) {
    expect_documented_forms_match_record("price_indices");
    expect_documented_forms_match_record("gdp_deflator");
    const auto typed = [](const Years& y) {
        return std::vector<InputEntry>{flows("base_prices", y.base_prices), flows("base_quantities", y.base_quantities),
                                       flows("current_prices", y.current_prices),
                                       flows("current_quantities", y.current_quantities)};
    };
    // The second case has both a zero price and an all-zero current year; the sign check runs
    // first, so its message is the one reported.
    const RefusalCase refusals[] = {
        {"gdp_deflator", typed({{2, 5}, {100, 50}, {3}, {120, 60}}),
         "Nominal GDP, real GDP and the GDP deflator: one price and quantity per good in each year."},
        {"price_indices", typed({{2, 0}, {100, 50}, {3, 6}, {0, 0}}),
         "Laspeyres, Paasche and Fisher price indices: prices must be positive and quantities non-negative."},
        {"price_indices", typed({{2, 5}, {0, 0}, {3, 6}, {120, 60}}),
         "Laspeyres, Paasche and Fisher price indices: each year needs a positive quantity."},
    };
    for (const RefusalCase& c : refusals) expect_refused(c);
    expect_solved_values(
        {"price_indices", typed(worked), {{"laspeyres", 400.0 / 3}, {"paasche", 138.0}, {"fisher", 135.64659966250537}}});
    expect_named_values(
        {"gdp_deflator",
         typed(scaled),
         {{"nominal_gdp", 720}, {"real_gdp", 540}, {"deflator", 400.0 / 3}, {"inflation", 1.0 / 3}, {"real_growth", 0.2}}});
    // The same spread of prices and quantities as in ExtremeInputs. price_indices gets the same
    // prices in both years, and gdp_deflator takes the quantities, zeros included, as its current
    // year.
    std::vector<double> prices(100000), quantities(100000);
    for (std::size_t k = 0; k < prices.size(); ++k) {
        prices[k] = 0.5 + static_cast<double>((k * 7919) % 1000);
        quantities[k] = static_cast<double>((k * 104729) % 97);
    }
    const Years underflowing = {{1e-200, 1e-200}, {1e-200, 1e-200}, {1e-200, 1e-200}, {1e-200, 1e-200}};
    // Underflowing costs end as INVALID_INPUT through the solve path too.
    const OutcomeCase extremes[] = {
        {"price_indices", typed({prices, quantities, prices, prices}), "SOLVED"},
        {"gdp_deflator", typed({prices, prices, prices, quantities}), "SOLVED"},
        {"price_indices", typed(underflowing), "INVALID_INPUT"},
        {"gdp_deflator", typed(underflowing), "INVALID_INPUT"},
    };
    for (const OutcomeCase& c : extremes) expect_outcome(c);
    expect_work_limit_never_answers({"price_indices", typed(worked)});
    expect_work_limit_never_answers({"gdp_deflator", typed(scaled)});
}

}  // namespace
}  // namespace valmora
