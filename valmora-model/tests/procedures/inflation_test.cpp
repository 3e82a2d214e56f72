/*
 * Checks the inflation_adjustment procedure, which turns a series of price levels and an optional
 * amount into a total rate, an average rate per period and, when an amount is given, a real value.
 * The helpers above the tests build the inputs each path needs: coerced inputs for the native
 * dispatcher, Python lists for direct solver calls, and stated figures with an allowance near the
 * last bit. The tests cover worked figures, a 200-bit reference near zero, answers without an
 * amount, the order of refusals, extreme magnitudes and the full solve path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "py/objects.h"
#include "support/filled_templates.h"
#include "support/high_precision.h"
#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// The amount is added only when the optional holds one. A held 0.0 is still added, because the
// test is for presence and not for a non-zero value, so an amount of 0 is asked like any other.
CoercedInputs series(std::vector<double> levels, std::optional<double> amount = std::nullopt) {
    CoercedInputs inputs = coerced({{"price_levels", vector(std::move(levels))}});
    if (amount) inputs.emplace("amount", number(*amount));
    return inputs;
}

PyValue list(const std::vector<double>& xs) {
    std::vector<PyValue> items;
    for (const double x : xs) items.push_back(F(x));
    return qor::py::make_list(std::move(items));
}

// A figures match with 1e-15 × |value| passed as the allowance: for 0.21 that is 2.1e-16, about
// the last bit of a double.
Stated last_bit(const char* symbol, double value) {
    return {symbol, Stated::Match::figures, value, 1e-15 * std::fabs(value), ""};
}

std::vector<Stated> rates(double total, double average) {
    return {last_bit("total_inflation", total), last_bit("average_inflation", average)};
}

// Worked example over two periods: 107.12 / 100 − 1 = 0.0712 in all, √1.0712 − 1 ≈ 0.0350 per
// period, and 1000 × 100 / 107.12 ≈ 933.53. For both the dip and the rise, 121 / 100 = 1.21 and
// √1.21 − 1 = 0.1.
TEST(Inflation, StatedValues) {
    const StatedCase cases[] = {
        {"worked example", "inflation_adjustment", series({100, 103, 107.12}, 1000),
         {figures("total_inflation", "0.0712"), figures("average_inflation", "0.0350"), figures("real_value", "933.53")}},
        {"worked example to the bit", "inflation_adjustment", series({100, 103, 107.12}, 1000),
         {bits("total_inflation", 0.07120000000000015), bits("average_inflation", 0.03498792263484907),
          bits("real_value", 933.5324869305451)}},
        // Only the first level, the last and the number of periods matter.
        {"a dip between", "inflation_adjustment", series({100, 50, 121}), rates(0.21, 0.1)},
        {"a rise between", "inflation_adjustment", series({100, 110, 121}), rates(0.21, 0.1)},
        {"two levels", "inflation_adjustment", series({100, 121}), rates(0.21, 0.21)},
        {"falling prices", "inflation_adjustment", series({100, 90}), rates(-0.1, -0.1)},
        {"an amount of 0 is an amount", "inflation_adjustment", series({100, 121}, 0.0),
         {last_bit("total_inflation", 0.21), last_bit("average_inflation", 0.21), bits("real_value", 0)}},
        {"a negative amount", "inflation_adjustment", series({100, 125}, -50),
         {bits("total_inflation", 0.25), bits("average_inflation", 0.25), bits("real_value", -40)}},
    };
    for (const StatedCase& c : cases) expect_stated(c);
}

// Prices that barely move give rates that are differences of nearly equal numbers. Each
// answer agrees with the rates worked at 200 bits on the same levels, over 1, 12 and 360
// periods; only the first level and the last matter.
TEST(Inflation, AgreesWithAHighPrecisionReferenceNearZero) {
    // From 1e-15 up to 1e-6, last / first − 1 cancels most digits of a ratio close to 1; one rate
    // is negative, for falling prices.
    const double rates[] = {1e-15, 1e-12, 1e-9, 1e-6, -1e-9};
    const double first = 100;
    const double amount = 1000;
    const Precise one = 1.0;
    std::vector<ReferenceCase> cases;
    for (const double r : rates) {
        const double last = first * (1 + r);  // the double nearest: the reference takes it as it is
        const Precise ratio = Precise(last) / first;
        // A series of periods + 1 levels spans that many periods: 12 periods take thirteen levels,
        // all 100 except the last.
        for (const std::size_t periods : {1, 12, 360}) {
            std::vector<double> levels(periods + 1, first);
            levels.back() = last;
            cases.push_back({"inflation_adjustment",
                             {flows("price_levels", levels), num("amount", amount)},
                             {{"total_inflation", ratio - one},
                              {"average_inflation", pow(ratio, one / static_cast<double>(periods)) - one},
                              {"real_value", Precise(amount) * first / last}}});
        }
    }
    for (const ReferenceCase& c : cases) expect_reference_values(c);
}

// Without an amount the dict has the two rates only, in the first solve and in the re-check.
TEST(Inflation, NoAmountNoRealValue) {
    // A direct solve with an empty PyValue in the amount's place; the dict's repr must hold the
    // two rate keys and nothing else.
    const auto result = solve_as("inflation_adjustment", std::vector<PyValue>{list({100, 103, 107.12}), PyValue()});
    ASSERT_TRUE(result) << shown(result);
    EXPECT_EQ(shown(result), "{'total_inflation': 0.07120000000000015, 'average_inflation': 0.03498792263484907}");
    // The same levels through the native dispatcher, with no amount key: two output pairs and a
    // residual of exactly 0.
    const ProcedureOutcome outcome = dispatch_native("inflation_adjustment", series({100, 103, 107.12}));
    ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs);
    EXPECT_EQ(outcome.output_pairs().size(), 2u);
    EXPECT_EQ(outcome.residual(), 0.0);
}

// Each case breaks more than one rule, so its message shows which check runs first: the count
// before finiteness ({100} with a good amount), finiteness before sign ({100, nan, 0}), and the
// levels before the amount ({100, −121} with a NaN amount). A string in place of the levels gets
// the count message.
TEST(Inflation, ChecksInOrder) {
    const std::string non_positive = "price levels must be positive";
    const SolverRefusal cases[] = {
        {"inflation_adjustment", {list({100}), F(1000)}, "price_levels needs at least 2 values"},
        {"inflation_adjustment", {qor::py::make_str("100, 103"), PyValue()}, "price_levels needs at least 2 values"},
        {"inflation_adjustment", {list({100, nan, 0}), PyValue()}, "price_levels must be a finite number"},
        // A level of 0 anywhere is refused, even between two positive ends.
        {"inflation_adjustment", {list({100, 0, 121}), F(1000)}, non_positive},
        {"inflation_adjustment", {list({-100, -121}), PyValue()}, non_positive},
        {"inflation_adjustment", {list({100, 121}), F(inf)}, "amount must be a finite number"},
        {"inflation_adjustment", {list({100, 121}), qor::py::make_str("1000")}, "amount must be a finite number"},
        {"inflation_adjustment", {list({100, -121}), F(nan)}, non_positive},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

TEST(Inflation, ExtremeInputs) {
    std::vector<double> many(100000);
    for (std::size_t k = 0; k < many.size(); ++k) many[k] = 100.0 + static_cast<double>(k % 977);
    // 1.7e308 / 5e-324 is past the double range and must end in a message. 1e300 / 1e-8 = 1e308
    // still fits. A real value of 1e-300 × 1e-10 / 1e290, about 1e-600, is below the smallest
    // double and still ends in an answer.
    const struct {
        const char* what;
        CoercedInputs inputs;
        End end;
    } cases[] = {
        {"100,000 levels", series(many, 1000), End::answer},
        {"the widest ratio", series({5e-324, 1.7e308}, 1e308), End::message},
        {"a ratio that stays in range", series({1e-8, 1e300}, 1), End::answer},
        {"a real value that underflows", series({1e-10, 1e290}, 1e-300), End::answer},
    };
    for (const auto& c : cases) EXPECT_EQ(end_of(dispatch_native("inflation_adjustment", c.inputs)), c.end) << c.what;
}

TEST(Inflation, ThroughSolve) {
    expect_documented_forms_match_record("inflation_adjustment");
    // Through solve, the check's message reaches the user after the procedure's title, ending with
    // a full stop.
    const RefusalCase refusals[] = {
        {"inflation_adjustment",
         {flows("price_levels", {100, 0, 121})},
         "Inflation from a price index series: price levels must be positive."},
    };
    for (const RefusalCase& c : refusals) expect_refused(c);
    // Without an amount the answer, and the explanations, have no real value.
    const std::vector<InputEntry> series = {flows("price_levels", {100, 103, 107.12})};
    expect_named_values({"inflation_adjustment",
                         series,
                         {{"total_inflation", 0.07120000000000015}, {"average_inflation", 0.03498792263484907}},
                         true});
    EXPECT_EQ(ask("inflation_adjustment", series).values.size(), 2u);
    // Without an amount neither explanation is filled; with an amount of 0 both are, since 0
    // counts as an amount given.
    const FilledTemplates without = filled_templates("inflation_adjustment", {flows("price_levels", {100, 121})});
    EXPECT_FALSE(without.standard);
    EXPECT_FALSE(without.short_text);
    const FilledTemplates with = filled_templates("inflation_adjustment", {flows("price_levels", {100, 121}), num("amount", 0)});
    EXPECT_TRUE(with.standard);
    EXPECT_TRUE(with.short_text);
    std::vector<double> many(100000);
    for (std::size_t k = 0; k < many.size(); ++k) many[k] = 100.0 + static_cast<double>(k % 977);
    expect_outcome({"inflation_adjustment", {flows("price_levels", many), num("amount", 1000)}, "SOLVED"});
    expect_work_limit_never_answers({"inflation_adjustment", {flows("price_levels", {100, 103, 107.12}), num("amount", 1000)}});
}

}  // namespace
}  // namespace valmora
