#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "support/high_precision.h"
#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

TEST(Growth, SolvedValues) {
    const ValueCase cases[] = {
        // 100 * 0.06 is exactly 6.0, so the estimate is exactly 12.
        {"doubling_time", {num("rate", 0.06)}, {{"periods", 11.895661045941875}, {"rule_of_72", 12.0}}, true},
        {"doubling_time", {num("rate", 0.5)}, {{"periods", 1.7095112913514547}, {"rule_of_72", 1.44}}, true},
        {"doubling_time", {num("rate", 0.999)}, {{"periods", 1.0007220488958954}, {"rule_of_72", 0.7207207207207207}}, true},
        // ln 2 / log1p(1e-15): 1 + 1e-15 as a double would have lost 10% of the rate.
        {"doubling_time", {num("rate", 1e-15)}, {{"periods", 693147180559945.6}, {"rule_of_72", 720000000000000.0}}, true},
        {"doubling_time",
         {num("rate", std::ldexp(1.0, -52))},
         {{"periods", 3121657384082680.0}, {"rule_of_72", 3242591731706757.0}},
         true},
        {"cagr",
         {num("begin_value", 1000), num("end_value", 1210), num("years", 2)},
         {{"cagr", 0.10000000000000009}, {"total_growth", 0.20999999999999996}},
         true},
        {"cagr",
         {num("begin_value", 1000), num("end_value", 2000), num("years", 5)},
         {{"cagr", 0.1486983549970351}, {"total_growth", 1.0}},
         true},
        {"cagr",
         {num("begin_value", 2000), num("end_value", 1000), num("years", 5)},
         {{"cagr", -0.12944943670387588}, {"total_growth", -0.5}},
         true},
        // The smallest normal ratio still answers.
        {"cagr",
         {num("begin_value", 1), num("end_value", DBL_MIN), num("years", 1000)},
         {{"cagr", -0.5075667785522247}, {"total_growth", -1.0}},
         true},
        {"fisher_real_rate",
         {num("nominal_rate", 0.08), num("inflation_rate", 0.03)},
         {{"real_rate", 0.04854368932038833}, {"approximate_real_rate", 0.05}},
         true},
        {"fisher_real_rate",
         {num("nominal_rate", 0.08), num("inflation_rate", -0.5)},
         {{"real_rate", 1.1600000000000001}, {"approximate_real_rate", 0.58}},
         true},
        {"fisher_real_rate",
         {num("nominal_rate", 0.99), num("inflation_rate", -0.99)},
         {{"real_rate", 197.99999999999983}, {"approximate_real_rate", 1.98}},
         true},
    };
    for (const ValueCase& c : cases) expect_solved_values(c);
}

// Near a zero rate 1 + rate keeps few of the rate's digits, and a growth near zero is the
// difference of two nearly equal numbers. Each answer agrees with the formula worked at 200
// bits on the same inputs; doubling needs a positive rate.
TEST(Growth, AgreesWithAHighPrecisionReferenceNearZero) {
    const double rates[] = {1e-15, 1e-12, 1e-9, 1e-6, -1e-9};
    const double below_the_rate[] = {1e-14, 1e-10, 1e-6};
    const Precise one = 1.0;
    std::vector<ReferenceCase> cases;
    for (const double r : rates) {
        if (r > 0) cases.push_back({"doubling_time", {num("rate", r)}, {{"periods", log(Precise(2.0)) / log(one + r)}}});
        const double begin = 1000;
        const double end = begin * (1 + r);  // the double nearest: the reference takes it as it is
        const Precise ratio = Precise(end) / begin;
        for (const double years : {1.0, 12.0, 360.0}) {
            cases.push_back({"cagr",
                             {num("begin_value", begin), num("end_value", end), num("years", years)},
                             {{"cagr", pow(ratio, one / years) - one}, {"total_growth", ratio - one}}});
        }
        for (const double d : below_the_rate) {
            const double inflation = r - d;
            cases.push_back({"fisher_real_rate",
                             {num("nominal_rate", r), num("inflation_rate", inflation)},
                             {{"real_rate", (one + r) / (one + inflation) - one},
                              {"approximate_real_rate", Precise(r) - inflation}}});
        }
    }
    for (const ReferenceCase& c : cases) expect_reference_values(c);
}

// The generic re-check repeats the computation exactly.
TEST(Growth, ReChecksResiduals) {
    const ResidualCase cases[] = {
        {"doubling_time", coerced({{"rate", number(0.06)}})},
        {"cagr", coerced({{"begin_value", number(1000)}, {"end_value", number(1210)}, {"years", number(2)}})},
        {"fisher_real_rate", coerced({{"nominal_rate", number(0.08)}, {"inflation_rate", number(0.03)}})},
    };
    for (const ResidualCase& c : cases) expect_residual_within(c);
}

// Each solver's refusals, in the order its checks run: the first failing check decides.
TEST(Growth, RefusalsInTheOrderTheChecksRun) {
    const std::string positive_rate = "rate must be a decimal rate between 0 and 1 (write 5% or 0.05)";
    const std::string nominal_range = "nominal_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    const std::string inflation_range = "inflation_rate must be a decimal rate between -1 and 1 (write 5% or 0.05)";
    const auto cagr = [](double begin, double end, double years) {
        return coerced({{"begin_value", number(begin)}, {"end_value", number(end)}, {"years", number(years)}});
    };
    const auto fisher = [](double nominal, double inflation) {
        return coerced({{"nominal_rate", number(nominal)}, {"inflation_rate", number(inflation)}});
    };
    const DispatchRefusal cases[] = {
        {"doubling_time", coerced({{"rate", number(0.0)}}), positive_rate},
        {"doubling_time", coerced({{"rate", number(-0.0)}}), positive_rate},
        {"doubling_time", coerced({{"rate", number(-0.03)}}), positive_rate},
        {"doubling_time", coerced({{"rate", number(1.0)}}), positive_rate},
        {"doubling_time", coerced({{"rate", number(6.0)}}), positive_rate},
        {"doubling_time", coerced({{"rate", number(nan)}}), "rate must be a finite number"},
        {"doubling_time", coerced({{"rate", number(inf)}}), "rate must be a finite number"},
        {"doubling_time", coerced({{"rate", qor::coerce::CoercedValue::boolean(true)}}), "rate must be a finite number"},

        {"cagr", cagr(0, 1210, 2), "begin_value must be positive"},
        {"cagr", cagr(-1, -1, 0), "begin_value must be positive"},
        {"cagr", cagr(nan, 1210, 2), "begin_value must be a finite number"},
        {"cagr", cagr(1000, 0, 0), "end_value must be positive"},
        {"cagr", cagr(1000, -inf, 2), "end_value must be a finite number"},
        {"cagr", cagr(1000, 1210, 0), "years must be positive"},
        {"cagr", cagr(1000, 1210, -2), "years must be positive"},
        {"cagr", cagr(1000, 1210, inf), "years must be a finite number"},

        {"fisher_real_rate", fisher(8, 3), nominal_range},
        {"fisher_real_rate", fisher(-1.0, 0.03), nominal_range},
        {"fisher_real_rate", fisher(1.0, 0.03), nominal_range},
        {"fisher_real_rate", fisher(inf, 0.03), "nominal_rate must be a finite number"},
        {"fisher_real_rate", fisher(0.08, 1.0), inflation_range},
        {"fisher_real_rate", fisher(0.08, -1.0), inflation_range},
        {"fisher_real_rate", fisher(0.08, nan), "inflation_rate must be a finite number"},
    };
    for (const DispatchRefusal& c : cases) expect_dispatch_refuses(c);
    // A missing input gives no answer without running the solver.
    EXPECT_EQ(dispatch_native("cagr", coerced({{"begin_value", number(1)}, {"end_value", number(2)}})).kind(),
              ProcedureOutcome::Kind::no_answer);
}

// The documented questions that are refused, as requests: the refusal reaches the user.
TEST(Growth, DocumentedRefusalsThroughSolve) {
    const RefusalCase cases[] = {
        {"doubling_time",
         {num("rate", -0.03)},
         "Doubling time: rate must be a decimal rate between 0 and 1 (write 5% or 0.05)."},
        {"cagr",
         {num("begin_value", 0), num("end_value", 1210), num("years", 2)},
         "Compound annual growth rate: begin_value must be positive."},
        {"fisher_real_rate",
         {num("nominal_rate", 8), num("inflation_rate", 3)},
         "Real interest rate (Fisher equation): nominal_rate must be a decimal rate between -1 and 1 (write 5% or "
         "0.05)."},
    };
    for (const RefusalCase& c : cases) expect_refused(c);
    EXPECT_EQ(ask("doubling_time", {}).outcome, "NEEDS_INPUT");
}

// Extreme inputs end in an answer, a message or the status their arithmetic leads to, and in
// reasonable time; never in a crash, a hang or a figure that has lost its meaning.
TEST(Growth, ExtremeInputs) {
    const OutcomeCase cases[] = {
        // 1 + rate rounds to 1.0, but log1p keeps the rate: the sum doubles, very slowly.
        {"doubling_time", {num("rate", std::ldexp(1.0, -53))}, "SOLVED"},
        {"doubling_time", {num("rate", 1e-17)}, "SOLVED"},
        // ln 2 over the smallest rate is beyond the double range.
        {"doubling_time", {num("rate", 5e-324)}, "INVALID_INPUT"},
        // 2 to the power 10000 overflows: the answer says so.
        {"cagr", {num("begin_value", 1), num("end_value", 2), num("years", 0.0001)}, "INVALID_INPUT"},
        // A finite power beyond any meaning still answers.
        {"cagr", {num("begin_value", 1), num("end_value", 2), num("years", 0.001)}, "SOLVED"},
        // A ratio beyond the largest float: the answer names the growth rate past it.
        {"cagr", {num("begin_value", 1e-300), num("end_value", 1e300), num("years", 1)}, "INVALID_INPUT"},
        // A ratio below the normal floats has lost the ending value: refused rather than a
        // growth near -100% (the true figure here is about -75% a year).
        {"cagr", {num("begin_value", 1e300), num("end_value", 1e-300), num("years", 1000)}, "INVALID_INPUT"},
        {"cagr", {num("begin_value", 2), num("end_value", DBL_MIN), num("years", 1000)}, "INVALID_INPUT"},
        {"cagr", {num("begin_value", 1), num("end_value", 5e-324), num("years", 1)}, "INVALID_INPUT"},
        {"cagr", {num("begin_value", 5e-324), num("end_value", 1e308), num("years", 1e308)}, "INVALID_INPUT"},
        {"fisher_real_rate", {num("nominal_rate", 0.99), num("inflation_rate", -1 + 1e-16)}, "SOLVED"},
    };
    for (const OutcomeCase& c : cases) expect_outcome(c);
}

}  // namespace
}  // namespace valmora
