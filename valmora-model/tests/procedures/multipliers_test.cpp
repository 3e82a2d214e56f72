/*
 * Tests spending_multiplier and money_multiplier: stated outputs for worked cases, high-precision
 * references where leakages are tiny, the order of input checks, which outputs appear when
 * optional amounts are left out, overflow at extreme inputs, and the solve path with its framed
 * messages, output counts, filled templates and work limit. The spending multiplier is k = 1/(1 -
 * r) with r = mpc(1 - t) - m, the tax multiplier is -mpc·k and the output change is k times the
 * spending change, as the reference in SmallLeakagesKeepTheirDigits computes. The stated money
 * cases fit a simple multiplier of 1/rr and a money multiplier of (1 + cr)/(rr + cr).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/filled_templates.h"
#include "support/high_precision.h"
#include "support/procedure_tests.h"
#include "support/stated_outputs.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// Only the pairs given are put in the map, so any symbol left out is absent rather than defaulted;
// the optional-amount cases rely on this.
CoercedInputs given(std::initializer_list<std::pair<const char*, double>> numbers) {
    CoercedInputs inputs;
    for (const auto& [symbol, x] : numbers) inputs.emplace(symbol, number(x));
    return inputs;
}

// Matches to within 1e-15 of the value's own magnitude, for results whose exact last bits the case
// does not pin down.
Stated last_bit(const char* symbol, double value) {
    return {symbol, Stated::Match::figures, value, 1e-15 * std::fabs(value), ""};
}

TEST(Multipliers, StatedValues) {
    // mpc 0.75 alone gives r = 0.75, k = 4, tax multiplier -3; mpc 0.5 with imports 0.5 gives r =
    // 0 and k = 1. The highest rates give r = 0.999·0.01 = 0.00999. For money, rr 0.1 and cr 0.2
    // give 1/0.1 = 10 and 1.2/0.3 = 4, which doubles round to 3.999999999999999, and times base
    // 1000 to 3999.999999999999; rr 1 with cr 3.7 gives 4.7/4.7 = 1.
    const StatedCase cases[] = {
        // In floats r = 0.8 (1 - 0.25) - 0.1 lands just above 0.5, and the results just off 2, -1.6, 200.
        {"spending worked example", "spending_multiplier",
         given({{"mpc", 0.8}, {"tax_rate", 0.25}, {"import_propensity", 0.1}, {"spending_change", 100}}),
         {bits("spending_multiplier", 2.0000000000000004), bits("tax_multiplier", -1.6000000000000005),
          bits("output_change", 200.00000000000006)}},
        {"mpc alone", "spending_multiplier", given({{"mpc", 0.75}}), {bits("spending_multiplier", 4), bits("tax_multiplier", -3)}},
        {"r exactly 0", "spending_multiplier", given({{"mpc", 0.5}, {"import_propensity", 0.5}}),
         {bits("spending_multiplier", 1), bits("tax_multiplier", -0.5)}},
        {"the highest rates", "spending_multiplier",
         given({{"mpc", 0.999}, {"tax_rate", 0.99}, {"import_propensity", 0}, {"spending_change", -10}}),
         {last_bit("spending_multiplier", 1 / (1 - 0.999 * (1 - 0.99))), last_bit("tax_multiplier", -0.999 / (1 - 0.999 * (1 - 0.99))),
          last_bit("output_change", -10 / (1 - 0.999 * (1 - 0.99)))}},
        {"a spending change of 0 is a change", "spending_multiplier", given({{"mpc", 0.75}, {"spending_change", 0}}),
         {bits("spending_multiplier", 4), bits("tax_multiplier", -3), bits("output_change", 0)}},
        {"money worked example", "money_multiplier",
         given({{"reserve_ratio", 0.1}, {"currency_ratio", 0.2}, {"monetary_base", 1000}}),
         {bits("simple_multiplier", 10), bits("money_multiplier", 3.999999999999999), bits("money_supply", 3999.999999999999)}},
        {"no currency", "money_multiplier", given({{"reserve_ratio", 0.2}}), {bits("simple_multiplier", 5), bits("money_multiplier", 5)}},
        {"full reserves", "money_multiplier", given({{"reserve_ratio", 1}, {"currency_ratio", 3.7}}),
         {bits("simple_multiplier", 1), bits("money_multiplier", 1)}},
    };
    // Each stated case is checked on its own through expect_stated.
    for (const StatedCase& c : cases) expect_stated(c);
}

// A propensity to consume within a hair of 1 and taxes and imports near 0: the multipliers
// keep their digits.
TEST(Multipliers, SmallLeakagesKeepTheirDigits) {
    // With mpc 1 - 1e-10 and t = m = 0, r sits 1e-10 below 1 and k near 1e10, so 1 - r keeps only
    // the digits the inputs carry past the cancellation.
    for (const double mpc : {0.8, 1 - 1e-6, 1 - 1e-10}) {
        for (const double t : {0.0, 1e-15, 1e-12, 1e-9, 1e-6}) {
            for (const double m : {0.0, 1e-12}) {
                // The reference works in Precise from the exact double values of mpc, t and m, so
                // it holds the digits a double evaluation of 1 - r would drop.
                const Precise k = Precise(1.0) / (Precise(1.0) - (Precise(mpc) * (Precise(1.0) - t) - m));
                // 3 mpc values × 5 tax rates × 2 import propensities: 30 requests, each with a
                // spending change of 100.
                expect_reference_values({"spending_multiplier",
                                         {num("mpc", mpc), num("tax_rate", t), num("import_propensity", m),
                                          num("spending_change", 100)},
                                         {{"spending_multiplier", k},
                                          {"tax_multiplier", -(Precise(mpc) * k)},
                                          {"output_change", k * 100.0}}});
            }
        }
    }
}

TEST(Multipliers, ChecksInOrder) {
    // Shared by both ends of the mpc range check: 0 and 1 are refused, so the range is open.
    const std::string mpc_range = "the marginal propensity to consume is between 0 and 1";
    const std::string induced = "the induced-spending ratio mpc(1 - t) - m must lie in [0, 1)";
    const std::string zero_reserve = "the reserve ratio must be positive";
    // A default PyValue, passed where an optional amount is left out.
    const PyValue none;
    // mpc is checked for finiteness, then its range, before tax_rate: mpc 1 with a NaN tax is
    // refused for its range. tax_rate and import_propensity each refuse 1.0 and negatives. The
    // induced ratio is checked before spending_change: 0.5·1 - 0.6 = -0.1 is refused even with a
    // NaN change. For money the reserve range admits 0, so a negative currency ratio is named
    // first and only then is a zero reserve refused.
    const SolverRefusal cases[] = {
        {"spending_multiplier", {F(nan), F(2), F(2), none}, "mpc must be a finite number"},
        {"spending_multiplier", {F(1.2), F(0.0), F(0.0), none}, mpc_range},
        {"spending_multiplier", {F(0), F(0.0), F(0.0), none}, mpc_range},
        {"spending_multiplier", {F(1), F(nan), F(0.0), none}, mpc_range},
        {"spending_multiplier", {F(0.8), F(inf), F(0.0), none}, "tax_rate must be a finite number"},
        {"spending_multiplier", {F(0.8), F(1.0), F(0.0), none}, "tax_rate must lie between 0 and 0.99"},
        {"spending_multiplier", {F(0.8), F(-0.1), F(2), none}, "tax_rate must lie between 0 and 0.99"},
        {"spending_multiplier", {F(0.8), F(0.25), F(nan), none}, "import_propensity must be a finite number"},
        {"spending_multiplier", {F(0.8), F(0.25), F(1.0), none}, "import_propensity must lie between 0 and 0.99"},
        {"spending_multiplier", {F(0.5), F(0.0), F(0.6), none}, induced},
        {"spending_multiplier", {F(0.5), F(0.0), F(0.6), F(nan)}, induced},
        {"spending_multiplier", {F(0.8), F(0.25), F(0.1), F(inf)}, "spending_change must be a finite number"},
        {"money_multiplier", {F(nan), F(-1), none}, "reserve_ratio must be a finite number"},
        // A negative ratio is out of range; 0 is in range and refused after the currency ratio.
        {"money_multiplier", {F(-0.1), F(0.0), none}, "reserve_ratio must lie between 0 and 1"},
        {"money_multiplier", {F(1.5), F(0.0), none}, "reserve_ratio must lie between 0 and 1"},
        {"money_multiplier", {F(0.0), F(-0.2), none}, "currency_ratio must not be negative"},
        {"money_multiplier", {F(0.1), F(inf), none}, "currency_ratio must be a finite number"},
        {"money_multiplier", {F(0.0), F(0.0), F(1000)}, zero_reserve},
        {"money_multiplier", {F(0.1), F(0.2), F(0.0)}, "monetary_base must be positive"},
        {"money_multiplier", {F(0.1), F(0.2), F(-5)}, "monetary_base must be positive"},
        {"money_multiplier", {F(0.1), F(0.2), F(nan)}, "monetary_base must be a finite number"},
    };
    // Each refusal is checked on its own through expect_solver_refuses.
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

// An absent amount leaves its output out of the dict, in the first solve and in the re-check;
// a given one adds it as the third key.
TEST(Multipliers, OptionalAmounts) {
    // symbols lists the outputs expected, in order, for one request.
    const struct {
        const char* key;
        CoercedInputs inputs;
        std::vector<std::string> symbols;
    } cases[] = {
        {"spending_multiplier", given({{"mpc", 0.8}, {"tax_rate", 0.25}}), {"spending_multiplier", "tax_multiplier"}},
        {"spending_multiplier", given({{"mpc", 0.8}, {"spending_change", 100}}),
         {"spending_multiplier", "tax_multiplier", "output_change"}},
        {"money_multiplier", given({{"reserve_ratio", 0.1}, {"currency_ratio", 0.2}}), {"simple_multiplier", "money_multiplier"}},
        {"money_multiplier", given({{"reserve_ratio", 0.1}, {"monetary_base", 1}}),
         {"simple_multiplier", "money_multiplier", "money_supply"}},
    };
    for (const auto& c : cases) {
        // Each request goes straight to dispatch_native; a message outcome stops this case through
        // ASSERT_EQ.
        const ProcedureOutcome outcome = dispatch_native(c.key, c.inputs);
        ASSERT_EQ(outcome.kind(), ProcedureOutcome::Kind::outputs) << c.key;
        // Both closed forms re-check to exactly 0, with or without the optional amount.
        EXPECT_EQ(outcome.residual(), 0.0) << c.key;
        std::vector<std::string> symbols;
        // Symbols are gathered in the order output_pairs yields them, so the expected order is
        // checked as well as which keys appear.
        for (const auto& [symbol, value] : outcome.output_pairs()) symbols.push_back(symbol);
        EXPECT_EQ(symbols, c.symbols) << c.key;
    }
}

TEST(Multipliers, ExtremeInputs) {
    // The largest finite double: with mpc 0.999 the output change is about 1000 times it, and with
    // rr 0.1 the money supply ten times it, both past the range.
    constexpr double largest = 1.7976931348623157e308;
    // 1/5e-324, the smallest subnormal, overflows; rr = cr = 1e-300 give 1e300 and (1 +
    // 1e-300)/2e-300 = 5e299, which fit; a currency ratio of 1e308 leaves a money multiplier near
    // 1.
    const struct {
        const char* what;
        const char* key;
        CoercedInputs inputs;
        End end;
    } cases[] = {
        {"an output change past the float range", "spending_multiplier", given({{"mpc", 0.999}, {"spending_change", largest}}),
         End::message},
        {"a money supply past the float range", "money_multiplier", given({{"reserve_ratio", 0.1}, {"monetary_base", largest}}),
         End::message},
        {"the smallest reserve ratio", "money_multiplier", given({{"reserve_ratio", 5e-324}}), End::message},
        {"a tiny reserve ratio", "money_multiplier", given({{"reserve_ratio", 1e-300}, {"currency_ratio", 1e-300}}), End::answer},
        {"a huge currency ratio", "money_multiplier", given({{"reserve_ratio", 0.5}, {"currency_ratio", 1e308}}), End::answer},
    };
    // what names the failing case, since keys repeat.
    for (const auto& c : cases) EXPECT_EQ(end_of(dispatch_native(c.key, c.inputs)), c.end) << c.what;
}

TEST(Multipliers, ThroughSolve) {
    // The documented input forms of both procedures are checked against their records first.
    expect_documented_forms_match_record("spending_multiplier");
    expect_documented_forms_match_record("money_multiplier");
    // A refusal through solve reads as the procedure's title, a colon, the solver's message and a
    // closing period.
    const RefusalCase refusals[] = {
        {"spending_multiplier",
         {num("mpc", 1.2)},
         "Keynesian spending multiplier: the marginal propensity to consume is between 0 and 1."},
        {"spending_multiplier",
         {num("mpc", 0.5), num("import_propensity", 0.6)},
         "Keynesian spending multiplier: the induced-spending ratio mpc(1 - t) - m must lie in [0, 1)."},
        {"money_multiplier", {num("reserve_ratio", 0)}, "Money multiplier: the reserve ratio must be positive."},
        {"money_multiplier",
         {num("reserve_ratio", 0.1), num("monetary_base", 0)},
         "Money multiplier: monetary_base must be positive."},
    };
    for (const RefusalCase& c : refusals) expect_refused(c);
    // An absent amount leaves its output out of the answer; 0.0 is an amount.
    expect_solved_values({"spending_multiplier", {num("mpc", 0.75)}, {{"spending_multiplier", 4}, {"tax_multiplier", -3}}, true});
    // A spending change of 0 still adds output_change, with value 0.
    expect_solved_values({"spending_multiplier",
                          {num("mpc", 0.75), num("spending_change", 0)},
                          {{"spending_multiplier", 4}, {"tax_multiplier", -3}, {"output_change", 0}},
                          true});
    // Reserve and currency ratios without a monetary base, reused for both checks below.
    const std::vector<InputEntry> no_base = {num("reserve_ratio", 0.1), num("currency_ratio", 0.2)};
    expect_named_values(
        {"money_multiplier", no_base, {{"simple_multiplier", 10}, {"money_multiplier", 3.999999999999999}}, true});
    // Without a base exactly two values come back: money_supply is not present even as an empty
    // entry.
    EXPECT_EQ(ask("money_multiplier", no_base).values.size(), 2u);
    expect_named_values(
        {"money_multiplier",
         {num("reserve_ratio", 0.1), num("currency_ratio", 0.2), num("monetary_base", 1000)},
         {{"simple_multiplier", 10}, {"money_multiplier", 3.999999999999999}, {"money_supply", 3999.999999999999}},
         true});
    // Without the spending change neither template fills; without the base only the money
    // multiplier's short one, which names no money supply, does.
    const FilledTemplates spending = filled_templates("spending_multiplier", {num("mpc", 0.75)});
    // Neither the standard nor the short template fills when the spending change is absent.
    EXPECT_FALSE(spending.standard);
    EXPECT_FALSE(spending.short_text);
    const FilledTemplates money = filled_templates("money_multiplier", {num("reserve_ratio", 0.1), num("currency_ratio", 0.2)});
    EXPECT_FALSE(money.standard);
    // The money multiplier's short template fills without a base.
    EXPECT_TRUE(money.short_text);
    const FilledTemplates full = filled_templates("spending_multiplier", {num("mpc", 0.75), num("spending_change", 0)});
    // Given a spending change, even 0, both templates fill.
    EXPECT_TRUE(full.standard);
    EXPECT_TRUE(full.short_text);
    // The 5e-324 reserve ratio that ended in a message under dispatch_native is refused here with
    // a message naming the simple multiplier's overflow.
    expect_refused({"money_multiplier", {num("reserve_ratio", 5e-324)},
                    "Money multiplier: with these inputs, the simple multiplier comes out larger than the largest number this "
                    "program can represent (about 1e308)."});
    // Both procedures, given every input, are run under a work limit; none of these runs may come
    // back as an answer.
    expect_work_limit_never_answers(
        {"spending_multiplier",
         {num("mpc", 0.8), num("tax_rate", 0.25), num("import_propensity", 0.1), num("spending_change", 100)}});
    expect_work_limit_never_answers(
        {"money_multiplier", {num("reserve_ratio", 0.1), num("currency_ratio", 0.2), num("monetary_base", 1000)}});
}

}  // namespace
}  // namespace valmora
