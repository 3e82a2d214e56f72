/*
 * Tests the survival_probability and life_expectancy procedures from a table of yearly mortality
 * rates q. Worked values are checked through solve, and 200-bit references are checked for rates
 * so small that 1 - q rounds near 1. The solver's refusals are checked in the order its checks
 * run, and again through solve, where each message is framed by the procedure's title. The file
 * also runs long tables, the work limit and the documented question forms.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/high_precision.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// Builds a float list to hand straight to solve_as, skipping the text parsing that text() inputs
// go through.
PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }

// Four rates allow years from 0 to 4, but the one-year window after t needs a rate left, so years
// 4 fails unless no window is asked for.
const char* const four_rates = "0.01, 0.02, 0.03, 0.05";

// Traced for years 3: survival = 0.99·0.98·0.97 = 0.941094, death is 1 minus that, and the
// deferred death is survival times q3 = 0.941094·0.05 = 0.0470547. For years 0 and a two-year
// window after t = 2: 0.9702 − 0.9702·0.97·0.95 = 0.0761607.
TEST(LifeTables, SurvivalProbabilities) {
    const ValueCase cases[] = {
        // Without deferred_years the window after t is one year.
        {"survival_probability", {text("mortality_rates", four_rates), count("years", 3)},
         {{"survival", 0.9410939999999999}, {"death_probability", 0.058906000000000125},
          {"deferred_death_probability", 0.047054700000000005}}, true},
        {"survival_probability", {text("mortality_rates", four_rates), count("years", 0)},
         {{"survival", 1.0}, {"death_probability", 0.0}, {"deferred_death_probability", 0.010000000000000009}}, true},
        {"survival_probability", {text("mortality_rates", four_rates), count("years", 2), count("deferred_years", 2)},
         {{"survival", 0.9702}, {"death_probability", 0.02980000000000005}, {"deferred_death_probability", 0.07616070000000008}},
         true},
        // A table need not end with q = 1; after a rate of 1 no one survives.
        {"survival_probability", {text("mortality_rates", "0.5, 1, 0.2"), count("years", 2)},
         {{"survival", 0.0}, {"death_probability", 1.0}, {"deferred_death_probability", 0.0}}, true},
    };
    for (const ValueCase& c : cases) expect_solved_values(c);
    // A whole float counts as its int.
    EXPECT_EQ(shown(solve_as("survival_probability", std::vector<PyValue>{floats({0.01, 0.02, 0.03, 0.05}), F(3.0), I(1)})),
              shown(solve_as("survival_probability", std::vector<PyValue>{floats({0.01, 0.02, 0.03, 0.05}), I(3), I(1)})));
}

// Mortality so low that 1 - q rounds next to 1: the chances of dying keep their digits.
TEST(LifeTables, DeathProbabilitiesKeepTheirDigitsNearZero) {
    for (const double q : {1e-15, 1e-12, 1e-9, 1e-6}) {
        for (const std::int64_t years : {1, 12, 360}) {
            for (const std::int64_t window : {1, 12}) {
                // The same rate every year, and a table whose first year is far deadlier.
                std::vector<double> steady(static_cast<std::size_t>(years + window), q);
                std::vector<double> harsh_start = steady;
                harsh_start[0] = 0.25;
                for (const std::vector<double>& rates : {steady, harsh_start}) {
                    // alive[k] is the chance of surviving k years, the running product of (1 − q)
                    // kept in Precise.
                    std::vector<Precise> alive{1.0};
                    // Taking 1 − q in Precise keeps the digits of q that a double 1 − 1e-15 would
                    // lose.
                    for (const double rate : rates) alive.push_back(alive.back() * (Precise(1.0) - rate));
                    const Precise& survival = alive[static_cast<std::size_t>(years)];
                    // The window's death chance is alive[years] minus alive[years + window], both
                    // taken from the same 200-bit products.
                    expect_reference_values(
                        {"survival_probability",
                         {flows("mortality_rates", rates), count("years", years), count("deferred_years", window)},
                         {{"survival", survival},
                          {"death_probability", Precise(1.0) - survival},
                          {"deferred_death_probability", survival - alive[static_cast<std::size_t>(years + window)]}}});
                }
            }
        }
    }
}

// Traced for 0.1, 0.3, 0.6, 1: the survivors are 0.9, 0.63, 0.252 and 0, so curtate = 1.782, and
// complete adds half a year, giving 2.282.
TEST(LifeTables, LifeExpectancy) {
    const ValueCase cases[] = {
        {"life_expectancy", {text("mortality_rates", "0.1, 0.3, 0.6, 1")}, {{"curtate", 1.782}, {"complete", 2.282}}, true},
        {"life_expectancy", {text("mortality_rates", "1")}, {{"curtate", 0.0}, {"complete", 0.5}}, true},
        {"life_expectancy", {text("mortality_rates", "0, 1")}, {{"curtate", 1.0}, {"complete", 1.5}}, true},
        {"life_expectancy", {text("mortality_rates", "0.24, 0.3, 0.6, 1")}, {{"curtate", 1.5048}, {"complete", 2.0048}}},
    };
    for (const ValueCase& c : cases) expect_solved_values(c);
}

// Each refusal names the first failed check: the table comes first (its length, finiteness and
// range), then years, then deferred_years, whose upper bound is the number of rates left after
// years.
TEST(LifeTables, ChecksInOrder) {
    const PyValue rates = floats({0.01, 0.02, 0.03, 0.05});
    const std::string out_of_range = "each mortality rate q is a probability between 0 and 1";
    // A lone string is not a list of rates and gets the same "at least 1 values" message as an
    // empty list, and a boolean is not taken as a whole number.
    const SolverRefusal cases[] = {
        {"survival_probability", {floats({}), I(0), I(1)}, "mortality_rates needs at least 1 values"},
        {"survival_probability", {qor::py::make_str("0.1"), I(0), I(1)}, "mortality_rates needs at least 1 values"},
        {"survival_probability", {floats({0.1, nan}), I(0), I(1)}, "mortality_rates must be a finite number"},
        // The table's message before the years'.
        {"survival_probability", {floats({0.1, 1.2}), F(2.5), I(1)}, out_of_range},
        {"survival_probability", {rates, F(2.5), I(1)}, "years must be a whole number"},
        {"survival_probability", {rates, PyValue::boolean(true), I(1)}, "years must be a whole number"},
        {"survival_probability", {rates, I(-1), I(1)}, "years must be at least 0"},
        {"survival_probability", {floats({0.01, 0.02}), I(5), I(1)}, "years must be at most 2"},
        // With t equal to the number of rates no window fits.
        {"survival_probability", {rates, I(4), I(1)}, "deferred_years must be at most 0"},
        {"survival_probability", {rates, I(4), I(0)}, "deferred_years must be at least 1"},
        {"survival_probability", {rates, I(3), I(2)}, "deferred_years must be at most 1"},
        {"survival_probability", {rates, I(3), F(0.5)}, "deferred_years must be a whole number"},
        {"life_expectancy", {floats({})}, "mortality_rates needs at least 1 values"},
        {"life_expectancy", {floats({0.1, 0.3, 0.6, 2})}, out_of_range},
        {"life_expectancy", {floats({0.1, 0.3, 0.6})}, "the table must end with q = 1 (no one survives past its last age)"},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

// Through solve the message gains the procedure's title and a closing period, unlike the bare
// solver messages above.
TEST(LifeTables, RefusedThroughSolve) {
    const RefusalCase cases[] = {
        {"survival_probability", {text("mortality_rates", "0.01, 0.02"), count("years", 5)},
         "Survival and death probabilities from a life table: years must be at most 2."},
        {"survival_probability", {text("mortality_rates", four_rates), count("years", 4)},
         "Survival and death probabilities from a life table: deferred_years must be at most 0."},
        // The engine reads the integer before the solver sees it.
        {"survival_probability", {text("mortality_rates", four_rates), num("years", 2.5)},
         "years: expected a whole number written exactly, got 2.5."},
        {"life_expectancy", {text("mortality_rates", "0.1, 0.3, 0.6")},
         "Life expectancy from a life table: the table must end with q = 1 (no one survives past its last age)."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
}

TEST(LifeTables, LongTablesAndTheWorkLimit) {
    // A 100,000-year table whose last rate is 1, so life_expectancy accepts it.
    std::vector<double> rates(100000, 0.00001);
    rates.back() = 1.0;
    expect_outcome({"life_expectancy", {flows("mortality_rates", rates)}, "SOLVED"});
    // With years 99999 exactly one rate is left, just enough for the default one-year window.
    expect_outcome({"survival_probability", {flows("mortality_rates", rates), count("years", 99999)}, "SOLVED"});
    // Reuses the worked inputs from the cases above, whose exact values are known.
    expect_work_limit_never_answers({"survival_probability", {text("mortality_rates", four_rates), count("years", 3)}});
    expect_work_limit_never_answers({"life_expectancy", {text("mortality_rates", "0.1, 0.3, 0.6, 1")}});
}

// Each key's documented question forms are compared with that procedure's record.
TEST(LifeTables, DocumentedQuestionsMatchTheirRecords) {
    for (const std::string key : {"survival_probability", "life_expectancy"}) expect_documented_forms_match_record(key);
}

}  // namespace
}  // namespace valmora
