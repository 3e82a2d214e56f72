#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/high_precision.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;
using qor::py::make_str;

TEST(Interest, SolvedValues) {
    const ValueCase cases[] = {
        {"simple_interest", {num("principal", 1000), num("rate", 0.05), num("years", 3)}, {{"interest", 150}, {"amount", 1150}}},
        {"simple_interest", {num("principal", 2500), num("rate", 0.04), num("years", 0.5)}, {{"interest", 50}, {"amount", 2550}}},
        {"simple_interest", {num("principal", 1000), num("rate", 0), num("years", 3)}, {{"interest", 0}, {"amount", 1000}}},
        {"simple_interest", {num("principal", 1000), num("rate", 0.05), num("years", 0)}, {{"interest", 0}, {"amount", 1000}}},
        // The lower bound is -1e-300, excluded: anything above it passes.
        {"simple_interest", {num("principal", 1000), num("rate", -1e-301), num("years", 3)},
         {{"interest", -3.0000000000000004e-298}, {"amount", 1000}}},

        {"present_value", {num("future_value", 1000), num("rate", 0.05), num("periods", 10)},
         {{"present_value", 613.9132535407591}, {"discount_factor", 0.6139132535407591}}},
        {"present_value", {num("future_value", 1102.5), num("rate", 0.05), num("periods", 2)},
         {{"present_value", 999.9999999999999}, {"discount_factor", 0.9070294784580498}}},
        {"present_value", {num("future_value", 1000), num("rate", 0.05), num("periods", 0)},
         {{"present_value", 1000}, {"discount_factor", 1}}},
        {"present_value", {num("future_value", 1000), num("rate", 0.05), num("periods", 2.5)},
         {{"present_value", 885.1701341936808}, {"discount_factor", 0.8851701341936808}}},
        {"present_value", {num("future_value", -500), num("rate", 0.05), num("periods", 3)},
         {{"present_value", -431.918799265738}, {"discount_factor", 0.863837598531476}}},
        {"present_value", {num("future_value", 1000), num("rate", -0.5), num("periods", 2)},
         {{"present_value", 4000}, {"discount_factor", 4}}},
        // Far-off sums are worth nothing today, without an error.
        {"present_value", {num("future_value", 1000), num("rate", 0.05), num("periods", 1e308)},
         {{"present_value", 0}, {"discount_factor", 0}}},

        {"nominal_rate", {num("effective_rate", 0.1025), num("periods_per_year", 2)},
         {{"nominal_rate", 0.10000000000000009}, {"periodic_rate", 0.050000000000000044}}},
        {"nominal_rate", {num("effective_rate", 0.08), num("periods_per_year", 12)},
         {{"nominal_rate", 0.07720836132004116}, {"periodic_rate", 0.00643403011000343}}},
        {"nominal_rate", {num("effective_rate", 0.08), num("periods_per_year", 1)},
         {{"nominal_rate", 0.08000000000000007}, {"periodic_rate", 0.08000000000000007}}},
        {"nominal_rate", {num("effective_rate", 0), num("periods_per_year", 4)}, {{"nominal_rate", 0}, {"periodic_rate", 0}}},
        {"nominal_rate", {num("effective_rate", -0.9999999999999999), num("periods_per_year", 100000)},
         {{"nominal_rate", -36.730053433353675}, {"periodic_rate", -0.0003673005343335367}}},

        {"effective_annual_rate", {num("rate", 0.06), num("periods_per_year", 12)},
         {{"effective_rate", 0.06167781186449828}, {"periodic_rate", 0.005}}},
        {"effective_annual_rate", {num("rate", 0.1), num("periods_per_year", 2)},
         {{"effective_rate", 0.10250000000000004}, {"periodic_rate", 0.05}}, true},
        // A periodic rate this small carries the rounding of 1 + 9.99e-06 into every one of
        // the 100000 periods; the exponent 100000 log1p(9.99e-06) keeps it out.
        {"effective_annual_rate", {num("rate", 0.999), num("periods_per_year", 100000)},
         {{"effective_rate", 1.7155513547601662}, {"periodic_rate", 9.99e-06}}},
        {"effective_annual_rate", {num("rate", -0.999), num("periods_per_year", 1)},
         {{"effective_rate", -0.999}, {"periodic_rate", -0.999}}, true},

        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 2)}, {{"amount", 1102.5}, {"interest", 102.5}}, true},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 2), num("periods_per_year", 1)},
         {{"amount", 1102.5}, {"interest", 102.5}}, true},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 10), num("periods_per_year", 12)},
         {{"amount", 1000 * 1.64700949769028}, {"interest", 1000 * 1.64700949769028 - 1000}}},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 0), num("periods_per_year", 12)},
         {{"amount", 1000}, {"interest", 0}}, true},
        {"compound_interest", {num("principal", 1000), num("rate", -0.05), num("years", 2)}, {{"amount", 902.5}, {"interest", -97.5}}, true},
        // A strong negative rate over a long horizon underflows to nothing, without an error.
        {"compound_interest", {num("principal", 1000), num("rate", -0.9), num("years", 1000)}, {{"amount", 0}, {"interest", -1000}}, true},
        // So long a horizon that m t is infinite: a growth factor of exactly 1 keeps the principal.
        {"compound_interest", {num("principal", 1000), num("rate", 0), num("years", 1e308), num("periods_per_year", 100000)},
         {{"amount", 1000}, {"interest", 0}}, true},

        {"continuous_compounding", {num("principal", 1000), num("rate", 0.05), num("years", 10)},
         {{"amount", 1000 * std::exp(0.5)}, {"interest", 1000 * std::exp(0.5) - 1000}}},
        {"continuous_compounding", {num("principal", 500), num("rate", 0.08), num("years", 2.5)},
         {{"amount", 610.701379080085}, {"interest", 110.70137908008496}}},
        {"continuous_compounding", {num("principal", 1000), num("rate", 0.05), num("years", 0)}, {{"amount", 1000}, {"interest", 0}}, true},
        {"continuous_compounding", {num("principal", 1000), num("rate", -0.05), num("years", 2)},
         {{"amount", 1000 * std::exp(-0.1)}, {"interest", 1000 * std::exp(-0.1) - 1000}}},
        {"continuous_compounding", {num("principal", 1000), num("rate", -0.9), num("years", 1000)},
         {{"amount", 0}, {"interest", -1000}}, true},
    };
    for (const ValueCase& c : cases) expect_solved_values(c);
}

// The answers of related procedures undo each other: the effective rate of a nominal rate
// gives that nominal rate back, and one year of compounding earns it.
TEST(Interest, AnswersAgreeWithTheirInverses) {
    for (const double periods_per_year : {1.0, 4.0, 12.0, 365.0}) {
        const std::vector<double> effective =
            solved_outputs("effective_annual_rate", {num("rate", 0.07), num("periods_per_year", periods_per_year)},
                           {"effective_rate", "periodic_rate"});
        ASSERT_EQ(effective.size(), 2u);
        const std::vector<double> nominal = solved_outputs(
            "nominal_rate", {num("effective_rate", effective[0]), num("periods_per_year", periods_per_year)},
            {"nominal_rate", "periodic_rate"});
        ASSERT_EQ(nominal.size(), 2u);
        EXPECT_NEAR(nominal[0], 0.07, 1e-12) << periods_per_year;
        const std::vector<double> one_year = solved_outputs(
            "compound_interest",
            {num("principal", 1000), num("rate", 0.07), num("years", 1), num("periods_per_year", periods_per_year)},
            {"amount", "interest"});
        ASSERT_EQ(one_year.size(), 2u);
        EXPECT_NEAR(one_year[1], 1000 * effective[0], 1e-9) << periods_per_year;
    }
}

// Near a zero rate 1 + rate keeps few of the rate's digits, and interest is the difference of
// two nearly equal amounts. Each answer agrees with the formula worked at 200 bits on the same
// inputs, over 1, 12 and 360 periods of each frequency.
TEST(Interest, AgreesWithAHighPrecisionReferenceNearZero) {
    const double rates[] = {1e-15, 1e-12, 1e-9, 1e-6, -1e-9};
    const double principal = 1000;
    const Precise one = 1.0;
    std::vector<ReferenceCase> cases;
    for (const double r : rates) {
        for (const double m : {1.0, 12.0, 365.0}) {
            const Precise periodic_rate = Precise(r) / m;
            cases.push_back({"effective_annual_rate",
                             {num("rate", r), num("periods_per_year", m)},
                             {{"effective_rate", pow(one + periodic_rate, m) - one}, {"periodic_rate", periodic_rate}}});
            const Precise periodic_effective_rate = pow(one + r, one / m) - one;
            cases.push_back({"nominal_rate",
                             {num("effective_rate", r), num("periods_per_year", m)},
                             {{"nominal_rate", periodic_effective_rate * m}, {"periodic_rate", periodic_effective_rate}}});
            for (const double periods : {1.0, 12.0, 360.0}) {
                const double years = periods / m;
                const Precise amount = principal * pow(one + periodic_rate, Precise(m) * years);
                cases.push_back({"compound_interest",
                                 {num("principal", principal), num("rate", r), num("years", years), num("periods_per_year", m)},
                                 {{"amount", amount}, {"interest", amount - principal}}});
            }
        }
        for (const double years : {1.0 / 365, 1.0, 30.0, 360.0}) {
            const Precise amount = principal * exp(Precise(r) * years);
            cases.push_back({"continuous_compounding",
                             {num("principal", principal), num("rate", r), num("years", years)},
                             {{"amount", amount}, {"interest", amount - principal}}});
        }
        // Over a million periods the rounding of 1 + rate, once per period, would show.
        for (const double periods : {1.0, 12.0, 360.0, 1e6}) {
            const Precise discount_factor = pow(one + r, -Precise(periods));
            cases.push_back({"present_value",
                             {num("future_value", principal), num("rate", r), num("periods", periods)},
                             {{"present_value", principal * discount_factor}, {"discount_factor", discount_factor}}});
        }
    }
    for (const ReferenceCase& c : cases) expect_reference_values(c);
}

TEST(Interest, RefusalsInTheOrderOfTheChecks) {
    const std::string si = "Simple interest: ";
    const std::string pv = "Present value of a single sum: ";
    const std::string nominal = "Nominal rate from an effective rate: ";
    const std::string ear = "Effective annual rate: ";
    const std::string ci = "Compound interest: ";
    const std::string cc = "Continuous compounding: ";
    const std::string rate_m1_1 = "rate must be a decimal rate between -1 and 1 (write 5% or 0.05).";
    const std::string si_rate = si + "rate must be a decimal rate between -1e-300 and 1 (write 5% or 0.05).";
    const RefusalCase cases[] = {
        {"simple_interest", {num("principal", 0), num("rate", 5), num("years", -1)}, si + "principal must be positive."},
        {"simple_interest", {num("principal", 1000), num("rate", 5), num("years", -1)}, si_rate},
        {"simple_interest", {num("principal", 1000), num("rate", 1), num("years", 3)}, si_rate},
        {"simple_interest", {num("principal", 1000), num("rate", -0.01), num("years", 3)}, si_rate},
        {"simple_interest", {num("principal", 1000), num("rate", -1e-300), num("years", 3)}, si_rate},
        {"simple_interest", {num("principal", 1000), num("rate", 0.05), num("years", -1)}, si + "years must not be negative."},

        {"present_value", {num("future_value", 1000), num("rate", -1), num("periods", -2)}, pv + rate_m1_1},
        {"present_value", {num("future_value", 1000), num("rate", 1), num("periods", 2)}, pv + rate_m1_1},
        {"present_value", {num("future_value", 1000), num("rate", 0.05), num("periods", -2)}, pv + "periods must not be negative."},

        {"nominal_rate", {num("effective_rate", 1), num("periods_per_year", 100001)},
         nominal + "effective_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)."},
        {"nominal_rate", {num("effective_rate", 0.08), num("periods_per_year", 100001)},
         nominal + "periods_per_year must be at most 100000."},

        {"effective_annual_rate", {num("rate", 1), num("periods_per_year", 100001)}, ear + rate_m1_1},
        {"effective_annual_rate", {num("rate", -1), num("periods_per_year", 12)}, ear + rate_m1_1},
        {"effective_annual_rate", {num("rate", 0.06), num("periods_per_year", 100001)},
         ear + "periods_per_year must be at most 100000."},

        {"compound_interest", {num("principal", 0), num("rate", 5), num("years", -1), num("periods_per_year", 100001)},
         ci + "principal must be positive."},
        {"compound_interest", {num("principal", 1000), num("rate", 1), num("years", -1), num("periods_per_year", 100001)},
         ci + rate_m1_1},
        {"compound_interest", {num("principal", 1000), num("rate", -1), num("years", 2)}, ci + rate_m1_1},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", -1), num("periods_per_year", 100001)},
         ci + "years must not be negative."},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 2), num("periods_per_year", 100001)},
         ci + "periods_per_year must be at most 100000."},

        {"continuous_compounding", {num("principal", 0), num("rate", 0.05), num("years", 10)}, cc + "principal must be positive."},
        {"continuous_compounding", {num("principal", 1000), num("rate", -1), num("years", -1)}, cc + rate_m1_1},
        {"continuous_compounding", {num("principal", 1000), num("rate", 0.05), num("years", -1)},
         cc + "years must not be negative."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
}

// What the engine's input reading keeps from the solvers (non-finite numbers, counts below
// the declared minimum or not whole) the solvers still refuse when called directly, in the
// order of their inputs.
TEST(Interest, SolversRefuseWhatTheInputReadingWouldStop) {
    const SolverRefusal cases[] = {
        {"simple_interest", {F(inf), F(0.05), F(3.0)}, "principal must be a finite number"},
        {"simple_interest", {F(1000.0), F(nan), F(3.0)}, "rate must be a finite number"},
        {"present_value", {F(-inf), F(0.05), F(3.0)}, "future_value must be a finite number"},
        {"present_value", {F(1000.0), F(0.05), make_str("3")}, "periods must be a finite number"},
        {"nominal_rate", {F(0.08), F(0.0)}, "periods_per_year must be at least 1"},
        {"nominal_rate", {F(0.08), F(2.5)}, "periods_per_year must be a whole number"},
        {"effective_annual_rate", {F(nan), I(12)}, "rate must be a finite number"},
        {"effective_annual_rate", {F(0.06), I(0)}, "periods_per_year must be at least 1"},
        {"effective_annual_rate", {F(0.06), F(2.5)}, "periods_per_year must be a whole number"},
        {"compound_interest", {F(inf), F(0.05), F(2.0), I(1)}, "principal must be a finite number"},
        {"compound_interest", {F(1000.0), F(-inf), F(2.0), I(1)}, "rate must be a finite number"},
        {"compound_interest", {F(1000.0), F(0.05), F(nan), I(1)}, "years must be a finite number"},
        {"compound_interest", {F(1000.0), F(0.05), F(2.0), I(0)}, "periods_per_year must be at least 1"},
        {"compound_interest", {F(1000.0), F(0.05), F(2.0), F(2.5)}, "periods_per_year must be a whole number"},
        {"continuous_compounding", {F(nan), F(0.05), F(10.0)}, "principal must be a finite number"},
        {"continuous_compounding", {F(1000.0), F(inf), F(10.0)}, "rate must be a finite number"},
        {"continuous_compounding", {F(1000.0), F(0.05), F(inf)}, "years must be a finite number"},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
}

// Inputs at the edges of the double range end in an answer or a refusal, never in a result
// that leaves the double range.
TEST(Interest, ExtremeInputs) {
    const OutcomeCase cases[] = {
        // A float result beyond the double range is refused by name.
        {"simple_interest", {num("principal", 1e308), num("rate", 0.99), num("years", 10)}, "INVALID_INPUT"},
        {"simple_interest", {num("principal", 1.7e308), num("rate", 0.5), num("years", 1)}, "INVALID_INPUT"},
        {"simple_interest", {num("principal", 1e308), num("rate", 0.5), num("years", 1)}, "SOLVED"},
        {"present_value", {num("future_value", 1e308), num("rate", -0.5), num("periods", 1)}, "INVALID_INPUT"},
        {"compound_interest", {num("principal", 1e308), num("rate", 0.5), num("years", 10)}, "INVALID_INPUT"},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 1e308), num("periods_per_year", 100000)},
         "INVALID_INPUT"},
        {"continuous_compounding", {num("principal", 1e308), num("rate", 0.5), num("years", 10)}, "INVALID_INPUT"},
        // Powers and exponentials that leave the double range: the answer says so.
        {"present_value", {num("future_value", 1000), num("rate", -0.9), num("periods", 400)}, "INVALID_INPUT"},
        {"present_value", {num("future_value", 1000), num("rate", -0.5), num("periods", 1e308)}, "INVALID_INPUT"},
        {"compound_interest", {num("principal", 1000), num("rate", 0.9), num("years", 1200)}, "INVALID_INPUT"},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 1e308), num("periods_per_year", 1)},
         "INVALID_INPUT"},
        {"continuous_compounding", {num("principal", 1000), num("rate", 0.9), num("years", 800)}, "INVALID_INPUT"},
        // Long decays end at nothing, and the largest counts are computed in full.
        {"compound_interest", {num("principal", 1e308), num("rate", -0.05), num("years", 1e308), num("periods_per_year", 100000)},
         "SOLVED"},
        {"continuous_compounding", {num("principal", 1e308), num("rate", -0.999), num("years", 1e308)}, "SOLVED"},
        {"effective_annual_rate", {num("rate", 0.9999999999999999), num("periods_per_year", 100000)}, "SOLVED"},
        {"nominal_rate", {num("effective_rate", 0.9999999999999999), num("periods_per_year", 100000)}, "SOLVED"},
    };
    for (const OutcomeCase& c : cases) expect_outcome(c);
}

TEST(Interest, WorkLimitNeverBecomesAnAnswer) {
    const Request requests[] = {
        {"simple_interest", {num("principal", 1000), num("rate", 0.05), num("years", 3)}},
        {"present_value", {num("future_value", 1000), num("rate", 0.05), num("periods", 10)}},
        {"nominal_rate", {num("effective_rate", 0.08), num("periods_per_year", 12)}},
        {"effective_annual_rate", {num("rate", 0.06), num("periods_per_year", 12)}},
        {"compound_interest", {num("principal", 1000), num("rate", 0.05), num("years", 10), num("periods_per_year", 12)}},
        {"continuous_compounding", {num("principal", 1000), num("rate", 0.05), num("years", 10)}},
    };
    for (const Request& request : requests) expect_work_limit_never_answers(request);
}

TEST(Interest, DocumentedFormsMatchTheirRecords) {
    for (const char* key : {"compound_interest", "continuous_compounding", "effective_annual_rate", "nominal_rate",
                            "present_value", "simple_interest"}) {
        expect_documented_forms_match_record(key);
    }
}

}  // namespace
}  // namespace valmora
