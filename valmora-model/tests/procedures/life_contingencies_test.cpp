/*
 * Runs the life-contingency procedures through the engine by key: whole life, term and endowment
 * insurance, whole life and temporary annuities-due, and the whole life net premium. The checks
 * cover printed figures, values equal to the last bit, a high-precision reference at interest near
 * zero, the order of refusals when the solver is called directly and through the engine's own
 * reading of inputs, discount factors beyond the doubles, very long tables, and the documented
 * question forms. The support helpers build the inputs, solve them and compare outputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/printed_figures.h"
#include "support/high_precision.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using printed_figures::expect_printed;

// Builds a float list for passing the mortality table as a direct value to the solver.
PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }

// The closed table ends with q = 1, which the whole life procedures require. The open table does
// not, so it suits only term-bounded procedures, with a term of at most its 3 ages.
const char* const closed_table = "0.1, 0.3, 0.6, 1";
const char* const open_table = "0.01, 0.02, 0.03";

TEST(LifeContingencies, StatedValues) {
    const struct {
        std::string key;
        std::vector<InputEntry> inputs;
        std::vector<std::pair<std::string, const char*>> printed;
    } cases[] = {
        {"whole_life_insurance", {text("mortality_rates", closed_table), num("interest_rate", 0.05), num("benefit", 1000)},
         {{"apv", "873.988"}}},
        {"whole_life_insurance", {text("mortality_rates", closed_table), num("interest_rate", 0.05)}, {{"apv", "0.873988"}}},
        {"whole_life_insurance", {text("mortality_rates", closed_table), num("interest_rate", 0.06), num("benefit", 1000)},
         {{"apv", "851.622"}}},
        {"whole_life_insurance", {text("mortality_rates", closed_table), num("interest_rate", 0), num("benefit", 1000)},
         {{"apv", "1000.00"}}},
        // v = 2 is accepted.
        {"whole_life_insurance", {text("mortality_rates", closed_table), num("interest_rate", -0.5)}, {{"apv", "8.336"}}},
        {"whole_life_insurance", {text("mortality_rates", "1"), num("interest_rate", 0.05), num("benefit", 1000)},
         {{"apv", "952.381"}}},
        {"term_insurance",
         {text("mortality_rates", open_table), num("interest_rate", 0.04), count("term", 3), num("benefit", 100000)},
         {{"apv", "5379.67"}}},
        {"temporary_annuity_due",
         {text("mortality_rates", open_table), num("interest_rate", 0.04), count("term", 3), num("payment", 1000)},
         {{"apv", "2848.93"}}},
        // The first payment is certain.
        {"temporary_annuity_due",
         {text("mortality_rates", open_table), num("interest_rate", 0.04), count("term", 1), num("payment", 1000)},
         {{"apv", "1000.00"}}},
        {"net_premium_whole_life", {text("mortality_rates", closed_table), num("interest_rate", 0.05), num("benefit", 1000)},
         {{"premium", "330.273"}, {"insurance_apv", "873.988"}, {"annuity_due", "2.64626"}}},
        {"net_premium_whole_life", {text("mortality_rates", "1"), num("interest_rate", 0.05), num("benefit", 1000)},
         {{"premium", "952.381"}, {"insurance_apv", "952.381"}, {"annuity_due", "1.0"}}},
        // Accepted although the record's condition reads 0 < interest_rate < 1.
        {"net_premium_whole_life", {text("mortality_rates", closed_table), num("interest_rate", -0.5)},
         {{"insurance_apv", "8.336"}}},
        {"net_premium_whole_life", {text("mortality_rates", closed_table), num("interest_rate", 0)}, {{"insurance_apv", "1.0"}}},
        {"life_annuity_due", {text("mortality_rates", closed_table), num("interest_rate", 0.05), num("payment", 1000)},
         {{"apv", "2646.26"}}},
        {"life_annuity_due", {text("mortality_rates", closed_table), num("interest_rate", 0.06), num("payment", 1000)},
         {{"apv", "2621.34"}}},
        {"life_annuity_due", {text("mortality_rates", closed_table), num("interest_rate", 0.05)}, {{"apv", "2.64626"}}},
        {"life_annuity_due", {text("mortality_rates", "1"), num("interest_rate", 0.05), num("payment", 1000)},
         {{"apv", "1000.00"}}},
        {"endowment_insurance",
         {text("mortality_rates", open_table), num("interest_rate", 0.04), count("term", 3), num("benefit", 1000)},
         {{"apv", "890.43"}, {"term_part", "53.80"}, {"pure_endowment", "836.63"}}},
        // Without interest every benefit is paid at face value.
        {"endowment_insurance", {text("mortality_rates", open_table), num("interest_rate", 0), count("term", 3), num("benefit", 1000)},
         {{"apv", "1000.00"}}},
    };
    // Every case must solve. Each listed output is then compared with its printed digits, and what
    // names the key and inputs on failure.
    for (const auto& c : cases) {
        const std::string what = request_text(c.key, c.inputs);
        const SolveAnswer answer = ask(c.key, c.inputs);
        ASSERT_EQ(answer.outcome, "SOLVED") << what << ": " << answer.message;
        for (const auto& [symbol, printed] : c.printed) expect_printed(output(answer, symbol), printed, what + " " + symbol);
    }
}

TEST(LifeContingencies, ValuesThatHoldToTheLastBit) {
    // One year of term cover is v q_0 computed as (v^1 x 1.0) x q_0, not the double of 0.01 / 1.04.
    expect_solved_values({"term_insurance", {text("mortality_rates", open_table), num("interest_rate", 0.04), count("term", 1)},
                          {{"apv", 0.009615384615384614}}, true});
    // The benefit at the end of one year is paid for sure, whatever the first rate.
    for (const char* rates : {open_table, "0.5, 0.2", "1"}) {
        const SolveAnswer answer = ask("endowment_insurance", {text("mortality_rates", rates), num("interest_rate", 0.04),
                                                               count("term", 1), num("benefit", 1000)});
        ASSERT_EQ(answer.outcome, "SOLVED") << rates;
        // This value is compared with expect_close, not bit for bit as the term case above.
        expect_close(output(answer, "apv"), 1000 * (1 / 1.04), rates);
    }
    // The premium's insurance value is the whole life value, bit for bit.
    const std::vector<InputEntry> inputs = {text("mortality_rates", closed_table), num("interest_rate", 0.05), num("benefit", 1000)};
    // Exact equality of the doubles, not a tolerance.
    EXPECT_EQ(output(ask("net_premium_whole_life", inputs), "insurance_apv"), output(ask("whole_life_insurance", inputs), "apv"));
}

// Interest near 0, where 1 + i rounds away most of the rate: the discounting carries no
// difference of nearly equal terms, and every present value keeps its digits.
TEST(LifeContingencies, InterestNearZeroKeepsItsDigits) {
    // The rates include a negative one. For each, tables of 12 and 360 ages are built with q =
    // 0.01 and closed with q = 1 at the last age.
    for (const double i : {1e-15, 1e-12, 1e-9, 1e-6, -1e-9}) {
        for (const std::size_t ages : {12, 360}) {
            std::vector<double> rates(ages, 0.01);
            rates.back() = 1;
            // 1 + i is formed in Precise, not as a double, so the reference keeps the digits of i
            // that double rounding would drop.
            const Precise v = Precise(1.0) / (Precise(1.0) + i);
            // Over the first n years: the death benefit A^1 and the annuity-due, and n p_x.
            struct Values {
                Precise insurance = 0.0, annuity = 0.0, survival = 1.0;
            };
            // For each year k before n, the annuity adds v^k times the survival to age k, and the
            // insurance adds v^(k+1) times that survival times q_k. Survival is multiplied by 1 -
            // q_k only after both are added, so each year uses the survival to its start.
            const auto over = [&](std::size_t n) {
                Values values;
                for (std::size_t k = 0; k < n; ++k) {
                    const Precise discount = pow(v, static_cast<double>(k));
                    values.annuity = values.annuity + discount * values.survival;
                    values.insurance = values.insurance + discount * v * values.survival * rates[k];
                    values.survival = values.survival * (Precise(1.0) - rates[k]);
                }
                return values;
            };
            const Values whole = over(ages);
            // The term is half the table, 6 or 180 years. The pure endowment is v^term times the
            // survival over the term.
            const std::size_t term = ages / 2;
            const Values part = over(term);
            const Precise endowment = pow(v, static_cast<double>(term)) * part.survival;
            const std::vector<InputEntry> table{flows("mortality_rates", rates), num("interest_rate", i)};
            // with gives the table inputs followed by the extra entries, such as the term.
            const auto with = [&](std::vector<InputEntry> more) {
                std::vector<InputEntry> inputs = table;
                inputs.insert(inputs.end(), more.begin(), more.end());
                return inputs;
            };
            const auto term_count = static_cast<std::int64_t>(term);
            // Each case lists the expected outputs as Precise values for expect_reference_values
            // to compare with the solver's doubles. The net premium's reference is the insurance
            // over the annuity.
            const ReferenceCase cases[] = {
                {"whole_life_insurance", table, {{"apv", whole.insurance}}},
                {"life_annuity_due", table, {{"apv", whole.annuity}}},
                {"net_premium_whole_life", table,
                 {{"premium", whole.insurance / whole.annuity},
                  {"insurance_apv", whole.insurance},
                  {"annuity_due", whole.annuity}}},
                {"term_insurance", with({count("term", term_count)}), {{"apv", part.insurance}}},
                {"temporary_annuity_due", with({count("term", term_count)}), {{"apv", part.annuity}}},
                {"endowment_insurance", with({count("term", term_count)}),
                 {{"apv", part.insurance + endowment}, {"term_part", part.insurance}, {"pure_endowment", endowment}}},
            };
            for (const ReferenceCase& c : cases) expect_reference_values(c);
        }
    }
}

// These cases call the solver with positional values, skipping the engine's reading of inputs. For
// the whole life procedures the order is: table range, table closure, rate, amount. Both -1 and 1
// are refused as rates. A bool is refused as a rate and as a term. For the term procedures the
// open table's length of 3 bounds the term.
TEST(LifeContingencies, ChecksInOrder) {
    const PyValue closed = floats({0.1, 0.3, 0.6, 1});
    const PyValue open = floats({0.01, 0.02, 0.03});
    const std::string rate = "interest_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    const std::string out_of_range = "each mortality rate q is a probability between 0 and 1";
    const std::string not_closed = "the table must end with q = 1 (no one survives past its last age)";
    const SolverRefusal cases[] = {
        {"whole_life_insurance", {floats({0.1, 0.3, 0.6, 2}), F(0.05), F(1000)}, out_of_range},
        {"whole_life_insurance", {open, F(0.05), F(1000)}, not_closed},
        // The table before the rate, the rate before the benefit.
        {"whole_life_insurance", {open, F(1.0), F(-5)}, not_closed},
        {"whole_life_insurance", {closed, F(1.0), F(-5)}, rate},
        {"whole_life_insurance", {closed, F(-1.0), F(1000)}, rate},
        {"whole_life_insurance", {closed, PyValue::boolean(true), F(1000)}, "interest_rate must be a finite number"},
        {"whole_life_insurance", {closed, F(0.05), F(0)}, "benefit must be positive"},
        {"whole_life_insurance", {closed, F(0.05), F(-5)}, "benefit must be positive"},
        {"whole_life_insurance", {closed, F(0.05), F(inf)}, "benefit must be a finite number"},
        {"net_premium_whole_life", {open, F(0.05), F(1000)}, not_closed},
        {"net_premium_whole_life", {closed, F(0.05), F(0)}, "benefit must be positive"},
        {"life_annuity_due", {open, F(0.05), F(1000)}, not_closed},
        {"life_annuity_due", {closed, F(1.0), F(1000)}, rate},
        {"life_annuity_due", {closed, F(0.05), F(0)}, "payment must be positive"},
        {"term_insurance", {open, F(0.04), I(4), F(100000)}, "term must be at most 3"},
        {"term_insurance", {open, F(0.04), I(0), F(100000)}, "term must be at least 1"},
        {"term_insurance", {open, F(0.04), F(2.5), F(100000)}, "term must be a whole number"},
        // The amount before the term.
        {"term_insurance", {open, F(0.04), I(4), F(0)}, "benefit must be positive"},
        {"temporary_annuity_due", {open, F(0.04), I(4), F(1000)}, "term must be at most 3"},
        {"temporary_annuity_due", {open, F(0.04), I(3), F(0)}, "payment must be positive"},
        {"temporary_annuity_due", {open, F(0.04), I(4), F(nan)}, "payment must be a finite number"},
        {"endowment_insurance", {open, F(0.04), I(4), F(1000)}, "term must be at most 3"},
        {"endowment_insurance", {open, F(0.04), F(2.5), F(1000)}, "term must be a whole number"},
        {"endowment_insurance", {open, F(0.04), I(0), F(1000)}, "term must be at least 1"},
        {"endowment_insurance", {open, F(0.04), PyValue::boolean(true), F(1000)}, "term must be a whole number"},
        {"endowment_insurance", {open, F(0.04), I(2), F(-1)}, "benefit must be positive"},
    };
    // Each case names the key, the positional values and the message the solver must refuse with.
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
    // A whole float term is used as its int.
    EXPECT_EQ(shown(solve_as("endowment_insurance", std::vector<PyValue>{open, F(0.04), F(3.0), F(1000)})),
              shown(solve_as("endowment_insurance", std::vector<PyValue>{open, F(0.04), I(3), F(1000)})));
}

// Through the engine, the solver's refusals come back prefixed with the procedure's title and
// ending with a period. The term bound follows the table's length, so a two-age table allows a
// term of at most 2.
TEST(LifeContingencies, RefusedThroughSolve) {
    const RefusalCase cases[] = {
        {"term_insurance", {text("mortality_rates", "0.01, 0.02"), num("interest_rate", 0.04), count("term", 3)},
         "Term life insurance (net single premium): term must be at most 2."},
        // The engine reads the integer and its bound before the solver sees them.
        {"term_insurance", {text("mortality_rates", open_table), num("interest_rate", 0.04), count("term", 0)},
         "term: must be at least 1, got 0."},
        {"endowment_insurance", {text("mortality_rates", open_table), num("interest_rate", 0.04), num("term", 2.5)},
         "term: expected a whole number written exactly, got 2.5."},
        {"whole_life_insurance", {text("mortality_rates", "0.1, 0.3, 0.6, 2"), num("interest_rate", 0.05)},
         "Whole life insurance (net single premium): each mortality rate q is a probability between 0 and 1."},
        {"life_annuity_due", {text("mortality_rates", closed_table), num("interest_rate", 1)},
         "Whole life annuity-due: interest_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)."},
    };
    // Each case states the full message the engine must return.
    for (const RefusalCase& c : cases) expect_refused(c);
}

// At interest -0.9, v is about 10. Discounting to the 400th age needs about 1e400, beyond the
// largest double, so those procedures must be refused as invalid input. A 300-year term reaches
// only about 1e300 and solves, as does 5% interest, where the factors shrink.
TEST(LifeContingencies, DiscountingPastTheDoublesIsRefusedAsSuch) {
    std::vector<double> rates(400, 0.0);
    rates.back() = 1.0;
    const OutcomeCase cases[] = {
        {"whole_life_insurance", {flows("mortality_rates", rates), num("interest_rate", -0.9)}, "INVALID_INPUT"},
        {"life_annuity_due", {flows("mortality_rates", rates), num("interest_rate", -0.9)}, "INVALID_INPUT"},
        {"endowment_insurance", {flows("mortality_rates", rates), num("interest_rate", -0.9), count("term", 400)}, "INVALID_INPUT"},
        {"net_premium_whole_life", {flows("mortality_rates", rates), num("interest_rate", -0.9)}, "INVALID_INPUT"},
        {"term_insurance", {flows("mortality_rates", rates), num("interest_rate", -0.9), count("term", 300)}, "SOLVED"},
        {"whole_life_insurance", {flows("mortality_rates", rates), num("interest_rate", 0.05)}, "SOLVED"},
    };
    for (const OutcomeCase& c : cases) expect_outcome(c);
}

TEST(LifeContingencies, LongTablesReSolveExactlyAndTheWorkLimitNeverAnswers) {
    // The table has 100000 ages, each q = 0.00001, and is closed at the last age.
    std::vector<double> rates(100000, 0.00001);
    rates.back() = 1.0;
    expect_outcome({"net_premium_whole_life", {flows("mortality_rates", rates), num("interest_rate", 0.03)}, "SOLVED"});
    expect_outcome({"endowment_insurance", {flows("mortality_rates", rates), num("interest_rate", 0.03), count("term", 50000)},
                    "SOLVED"});
    // This check takes its inputs as coerced values, a vector and a number, rather than as entries
    // for the engine to read.
    expect_residual_within({"net_premium_whole_life",
                            coerced({{"mortality_rates", vector({0.1, 0.3, 0.6, 1})}, {"interest_rate", number(0.05)}})});
    expect_work_limit_never_answers({"endowment_insurance", {text("mortality_rates", open_table), num("interest_rate", 0.04),
                                                             count("term", 3), num("benefit", 1000)}});
    expect_work_limit_never_answers(
        {"net_premium_whole_life", {text("mortality_rates", closed_table), num("interest_rate", 0.05), num("benefit", 1000)}});
}

// Each of the six keys' documented question forms must match its record.
TEST(LifeContingencies, DocumentedQuestionsMatchTheirRecords) {
    for (const std::string key : {"whole_life_insurance", "term_insurance", "temporary_annuity_due", "net_premium_whole_life",
                                  "life_annuity_due", "endowment_insurance"}) {
        expect_documented_forms_match_record(key);
    }
}

}  // namespace
}  // namespace valmora
