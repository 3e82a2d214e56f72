/*
 * Tests solow_steady_state. From the saving rate, population growth, depreciation, alpha, and
 * optional technology growth and productivity, it gives steady-state capital, output and
 * consumption, and golden-rule saving and capital. The stated cases change one input of a worked
 * economy at a time. Precise references check rates that nearly cancel, and refusal cases fix the
 * order of the checks. Extreme alphas and productivities separate overflow, which ends in a
 * message, from underflow, which is an answer. Calls go through native dispatch, the direct solver
 * and solve.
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

// The worked example's economy with some inputs changed or added.
CoercedInputs economy(std::initializer_list<std::pair<const char*, double>> changes = {}) {
    CoercedInputs inputs = coerced({{"saving_rate", number(0.2)},
                                    {"population_growth", number(0.01)},
                                    {"depreciation", number(0.05)},
                                    {"alpha", number(0.3)}});
    // insert_or_assign either replaces a default or adds an input the base economy lacks, such as
    // technology_growth or productivity.
    for (const auto& [symbol, x] : changes) inputs.insert_or_assign(symbol, number(x));
    return inputs;
}

// Golden-rule saving is 0.3 in every case because alpha stays 0.3, so only the other four outputs
// vary.
std::vector<Stated> steady_state(const char* capital, const char* output, const char* consumption, const char* golden_capital) {
    return {figures("capital", capital), figures("output", output), figures("consumption", consumption),
            bits("golden_rule_saving", 0.3), figures("golden_rule_capital", golden_capital)};
}

TEST(Solow, StatedValues) {
    // With d = n + g + delta = 0.06, capital is (0.2 / 0.06)^(1 / 0.7) = 5.58, output is 5.58^0.3
    // = 1.68, consumption is 0.8 x 1.68 = 1.34, and golden-rule capital is (0.3 / 0.06)^(1 / 0.7)
    // = 9.97. Population growth 2% and depreciation 6% both make d = 0.07, so they share results.
    // Productivity 2 scales capital by 2^(1 / 0.7), about 2.69, to give 15.0.
    const StatedCase cases[] = {
        {"worked example", "solow_steady_state", economy(), steady_state("5.58", "1.68", "1.34", "9.97")},
        {"saving rate 21%", "solow_steady_state", economy({{"saving_rate", 0.21}}), steady_state("5.99", "1.71", "1.35", "9.97")},
        {"population growth 2%", "solow_steady_state", economy({{"population_growth", 0.02}}),
         steady_state("4.48", "1.57", "1.25", "8.00")},
        {"depreciation 6%", "solow_steady_state", economy({{"depreciation", 0.06}}), steady_state("4.48", "1.57", "1.25", "8.00")},
        // Saving alpha of output puts the economy on the golden rule.
        {"saving rate equal to alpha", "solow_steady_state", economy({{"saving_rate", 0.3}}),
         steady_state("9.97", "1.99", "1.40", "9.97")},
        {"technology growth 2%", "solow_steady_state", economy({{"technology_growth", 0.02}}),
         steady_state("3.70", "1.48", "1.18", "6.61")},
        {"productivity 2", "solow_steady_state", economy({{"productivity", 2}}), steady_state("15.0", "4.51", "3.61", "26.8")},
        {"worked example to the bit", "solow_steady_state", economy(),
         {bits("capital", 5.5843115041821845), bits("output", 1.6752934512546553), bits("consumption", 1.3402347610037244),
          bits("golden_rule_saving", 0.3), bits("golden_rule_capital", 9.966176578193439)}},
    };
    for (const StatedCase& c : cases) expect_stated(c);
    const ProcedureOutcome golden = dispatch_native("solow_steady_state", economy({{"saving_rate", 0.3}}));
    ASSERT_EQ(golden.kind(), ProcedureOutcome::Kind::outputs);
    // When saving equals alpha, the first output, capital, equals the fifth, golden-rule capital,
    // exactly.
    EXPECT_EQ(golden.output_pairs()[0].second, golden.output_pairs()[4].second);
    // Absent defaults are technology growth 0.0 and productivity 1.0.
    EXPECT_EQ(dispatch_native("solow_steady_state", economy()).output_pairs(),
              dispatch_native("solow_steady_state", economy({{"technology_growth", 0}, {"productivity", 1}})).output_pairs());
}

// Population shrinking as fast as capital wears out, so that the break-even investment rate
// is nearly 0: the steady state keeps its digits.
TEST(Solow, NearlyCancellingRatesKeepTheirDigits) {
    const double s = 0.2;
    const double alpha = 0.3;
    const double delta = 0.05;
    for (const double rate : {1e-15, 1e-12, 1e-9, 1e-6}) {
        for (const double g : {0.0, 1e-14}) {
            // n is chosen so that n + g + delta comes to about rate. The reference rebuilds d in
            // Precise from the same double n the procedure receives.
            const double n = rate - delta - g;
            const Precise d = (Precise(n) + g) + delta;
            // e is 1 / (1 - alpha), the power that turns s / d into steady-state capital.
            const Precise e = Precise(1.0) / (Precise(1.0) - alpha);
            const Precise k = pow(Precise(s) / d, e);
            const Precise y = pow(k, Precise(alpha));
            expect_reference_values({"solow_steady_state",
                                     {num("saving_rate", s), num("population_growth", n), num("depreciation", delta),
                                      num("alpha", alpha), num("technology_growth", g)},
                                     {{"capital", k},
                                      {"output", y},
                                      {"consumption", (Precise(1.0) - s) * y},
                                      {"golden_rule_capital", pow(Precise(alpha) / d, e)}}});
        }
    }
}

TEST(Solow, ChecksInOrder) {
    const std::string shares = "saving_rate and alpha are decimals between 0 and 1";
    const std::string break_even = "population growth + technology growth + depreciation must be positive";
    const std::string depreciation = "depreciation must be a decimal rate between 0 and 1 (write 5% or 0.05)";
    const std::string population = "population_growth must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    const std::string technology = "technology_growth must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    // saving_rate, population_growth, depreciation, alpha, technology_growth, productivity
    const auto in = [](double s, double n, double d, double a, double g = 0.0, double A = 1.0) {
        return std::vector<PyValue>{F(s), F(n), F(d), F(a), F(g), F(A)};
    };
    // Each case leaves later inputs faulty to show which check wins. The finiteness of saving_rate
    // and alpha comes before population_growth, depreciation comes before technology_growth, and
    // technology_growth before productivity. Saving_rate and alpha must lie strictly between 0 and
    // 1, population and technology growth strictly between -1 and 1, and depreciation strictly
    // between 0 and 1. Productivity is refused at 0 or below.
    const SolverRefusal cases[] = {
        {"solow_steady_state", in(nan, nan, 0, nan), "saving_rate must be a finite number"},
        {"solow_steady_state", in(0.2, nan, 0, inf), "alpha must be a finite number"},
        {"solow_steady_state", in(0.2, 0.01, 0.05, 1.3), shares},
        {"solow_steady_state", in(0, 0.01, 0.05, 0.3), shares},
        {"solow_steady_state", in(1, 0.01, 0.05, 0.3), shares},
        {"solow_steady_state", in(0.2, 0.01, 0.05, 0), shares},
        {"solow_steady_state", in(0.2, 0.01, 0.05, 1), shares},
        {"solow_steady_state", in(0.2, nan, 0.05, 0.3), "population_growth must be a finite number"},
        {"solow_steady_state", in(0.2, 1, 0.05, 0.3), population},
        {"solow_steady_state", in(0.2, -1, 0.05, 0.3), population},
        {"solow_steady_state", in(0.2, 0.01, 0, 0.3), depreciation},
        {"solow_steady_state", in(0.2, 0.01, 1, 0.3, nan), depreciation},
        {"solow_steady_state", in(0.2, 0.01, 0.05, 0.3, 1), technology},
        {"solow_steady_state", in(0.2, 0.01, 0.05, 0.3, -1, 0), technology},
        {"solow_steady_state", in(0.2, 0.01, 0.05, 0.3, 0, 0), "productivity must be positive"},
        {"solow_steady_state", in(0.2, 0.01, 0.05, 0.3, 0, -2), "productivity must be positive"},
        {"solow_steady_state", in(0.2, 0.01, 0.05, 0.3, 0, inf), "productivity must be a finite number"},
        // Negative growth is accepted while the sum stays positive; -0.05 + 0 + 0.05 is exactly 0.
        {"solow_steady_state", in(0.2, -0.05, 0.05, 0.3), break_even},
        {"solow_steady_state", in(0.2, -0.5, 0.1, 0.3), break_even},
        {"solow_steady_state", in(0.2, 0.01, 0.05, 0.3, -0.07), break_even},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
    // Here -0.04 + 0 + 0.05 = 0.01 is positive, so this negative population growth solves.
    EXPECT_EQ(message_of(solve_as("solow_steady_state", in(0.2, -0.04, 0.05, 0.3))), "(solved)");
}

TEST(Solow, ExtremeInputs) {
    // alpha near 1 makes the exponent about 10^15: a base above 1 overflows, one below 1 underflows.
    const auto in = [](double s, double a, double A) { return std::vector<PyValue>{F(s), F(0.01), F(0.05), F(a), F(0.0), F(A)}; };
    const std::string capital_past_the_doubles =
        "with these inputs, the steady-state capital comes out larger than the largest number this program can represent "
        "(about 1e308): its power 1 / (1 - alpha) grows without bound as alpha nears 1";
    EXPECT_EQ(message_of(solve_as("solow_steady_state", in(0.2, 0.999999999999999, 1))), capital_past_the_doubles);
    EXPECT_EQ(message_of(solve_as("solow_steady_state", in(0.2, 0.5, 1e300))), capital_past_the_doubles);
    // With population growth 0.5 and depreciation 0.9, d is 1.4 and s / d is about 0.14, so the
    // huge power drives capital to 0. A productivity of 5e-324, the smallest positive double, also
    // still gives an answer.
    const struct {
        const char* what;
        CoercedInputs inputs;
        End end;
    } cases[] = {
        {"alpha near 1", economy({{"alpha", 0.999999999999999}}), End::message},
        {"a huge productivity", economy({{"productivity", 1e300}}), End::message},
        // Both bases below 1: the powers underflow to 0, which is an answer.
        {"alpha near 1, bases below 1", economy({{"alpha", 0.999999999999999}, {"population_growth", 0.5}, {"depreciation", 0.9}}),
         End::answer},
        {"the smallest productivity", economy({{"productivity", 5e-324}}), End::answer},
    };
    for (const auto& c : cases) EXPECT_EQ(end_of(dispatch_native("solow_steady_state", c.inputs)), c.end) << c.what;
}

TEST(Solow, ThroughSolve) {
    expect_documented_forms_match_record("solow_steady_state");
    const std::vector<InputEntry> worked = {num("saving_rate", 0.2), num("population_growth", 0.01), num("depreciation", 0.05),
                                            num("alpha", 0.3)};
    const RefusalCase refusals[] = {
        {"solow_steady_state",
         {num("saving_rate", 0.2), num("population_growth", 0.01), num("depreciation", 0.05), num("alpha", 1.3)},
         "Solow model steady state: saving_rate and alpha are decimals between 0 and 1."},
        {"solow_steady_state",
         {num("saving_rate", 0.2), num("population_growth", 0.01), num("depreciation", 0), num("alpha", 0.3)},
         "Solow model steady state: depreciation must be a decimal rate between 0 and 1 (write 5% or 0.05)."},
        {"solow_steady_state",
         {num("saving_rate", 0.2), num("population_growth", -0.05), num("depreciation", 0.05), num("alpha", 0.3)},
         "Solow model steady state: population growth + technology growth + depreciation must be positive."},
    };
    for (const RefusalCase& c : refusals) expect_refused(c);
    // The worked example through solve gives the same bits as native dispatch.
    expect_solved_values({"solow_steady_state",
                          worked,
                          {{"capital", 5.5843115041821845},
                           {"output", 1.6752934512546553},
                           {"consumption", 1.3402347610037244},
                           {"golden_rule_saving", 0.3},
                           {"golden_rule_capital", 9.966176578193439}}});
    // The standard template names technology growth, which the worked example leaves at its default.
    const FilledTemplates templates = filled_templates("solow_steady_state", worked);
    EXPECT_FALSE(templates.standard);
    EXPECT_TRUE(templates.short_text);
    // Through solve, the overflowing case with alpha near 1 is reported as INVALID_INPUT.
    expect_outcome(
        {"solow_steady_state",
         {num("saving_rate", 0.2), num("population_growth", 0.01), num("depreciation", 0.05), num("alpha", 0.999999999999999)},
         "INVALID_INPUT"});
    expect_work_limit_never_answers({"solow_steady_state", worked});
}

}  // namespace
}  // namespace valmora
