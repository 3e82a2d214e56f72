/*
 * Tests the two-asset procedures, two_asset_portfolio and min_variance_two_asset, by sending
 * requests through ask and comparing the outputs, refusals and outcomes with worked figures. mix
 * and risks build the named inputs each procedure takes, and the helpers from procedure_tests.h
 * check the answers. The tests cover the stated values and output order, the order in which bad
 * inputs are refused, inputs whose squares leave the doubles, and the documented forms of both
 * records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

// Inputs for two_asset_portfolio: the first asset's weight, both returns, both standard deviations
// and their correlation; weight_2 is not an input here but comes back as an output, 1 - w.
std::vector<InputEntry> mix(double w, double r1, double r2, double s1, double s2, double rho) {
    return {num("weight_1", w), num("return_1", r1), num("return_2", r2), num("sd_1", s1), num("sd_2", s2), num("correlation", rho)};
}

// The three inputs min_variance_two_asset takes: both standard deviations and their correlation.
std::vector<InputEntry> risks(double s1, double s2, double rho) {
    return {num("sd_1", s1), num("sd_2", s2), num("correlation", rho)};
}

TEST(TwoAssetPortfolios, StatedValues) {
    // The primary output, std_dev, is not the first: the outputs keep the record's order.
    const SolveAnswer worked = ask("two_asset_portfolio", mix(0.6, 0.1, 0.15, 0.2, 0.3, 0.1));
    // Worked: return 0.6·0.1 + 0.4·0.15 = 0.12; variance 0.36·0.04 + 0.16·0.09 +
    // 2·0.6·0.4·0.1·0.2·0.3 = 0.0144 + 0.0144 + 0.00288 = 0.03168, whose root is the std_dev.
    ASSERT_EQ(worked.outcome, "SOLVED");
    const std::pair<std::string, double> in_order[] = {
        {"expected_return", 0.12}, {"std_dev", 0.1779887636902959}, {"variance", 0.03168}, {"weight_2", 0.4}};
    ASSERT_EQ(worked.values.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(worked.values[k].symbol, in_order[k].first);
        EXPECT_EQ(number_of(worked.values[k].value), in_order[k].second) << in_order[k].first;
    }
    // The answer's own value is the std_dev, although values[0] is expected_return.
    EXPECT_EQ(*worked.value, 0.1779887636902959);
    // The expected weights follow weight_1 = (s2² − ρ s1 s2) / (s1² + s2² − 2ρ s1 s2): for 0.2,
    // 0.3, 0.1 that is 0.084 / 0.118 = 0.71186..., and at ρ = −1 it is 0.15 / 0.25 = 0.6.
    const ValueCase exact[] = {
        {"min_variance_two_asset", risks(0.2, 0.3, 0.1),
         {{"weight_1", 0.7118644067796609}, {"weight_2", 0.2881355932203391}, {"std_dev", 0.17379122483747123}}, true},
        // Perfectly negatively correlated: a riskless mix; a rounding-sized negative variance is 0.
        {"min_variance_two_asset", risks(0.2, 0.3, -1), {{"weight_1", 0.6}, {"weight_2", 0.4}, {"std_dev", 0.0}}},
        {"min_variance_two_asset", risks(0.1, 0.3, -1), {{"weight_1", 0.75}, {"weight_2", 0.25}, {"std_dev", 0.0}}},
        {"min_variance_two_asset", risks(0.2, 0.2, 0.9999), {{"weight_1", 0.5}, {"weight_2", 0.5}, {"std_dev", 0.19999499993749844}}},
    };
    for (const ValueCase& c : exact) expect_solved_values(c);
    // Weights at the ends give one asset's return and variance; a weight above 1 shorts the other.
    const ValueCase ends[] = {
        {"two_asset_portfolio", mix(0, 0.1, 0.15, 0.2, 0.3, 0.1),
         {{"expected_return", 0.15}, {"std_dev", 0.3}, {"variance", 0.09}, {"weight_2", 1.0}}},
        {"two_asset_portfolio", mix(1, 0.1, 0.15, 0.2, 0.3, 0.1),
         {{"expected_return", 0.1}, {"std_dev", 0.2}, {"variance", 0.04000000000000001}, {"weight_2", 0.0}}},
        {"two_asset_portfolio", mix(0.5, 0.1, 0.15, 0, 0.3, 0.1),
         {{"expected_return", 0.125}, {"std_dev", 0.15}, {"variance", 0.0225}, {"weight_2", 0.5}}},
    };
    // With sd_1 = 0 only the second asset's term is left: 0.5² · 0.3² = 0.0225, so std_dev 0.15.
    for (const ValueCase& c : ends) expect_named_values(c);
    // weight_2 is 1 − 1.5 = −0.5.
    const SolveAnswer shorted = ask("two_asset_portfolio", mix(1.5, 0.1, 0.15, 0.2, 0.3, 0.1));
    ASSERT_EQ(shorted.outcome, "SOLVED");
    EXPECT_EQ(output(shorted, "weight_2"), -0.5);
    // With ρ = 0.9 the weight is 0.036 / 0.022 ≈ 1.636, so the less risky asset is held above 1
    // and the other is shorted.
    const SolveAnswer leveraged = ask("min_variance_two_asset", risks(0.2, 0.3, 0.9));
    ASSERT_EQ(leveraged.outcome, "SOLVED");
    EXPECT_NEAR(output(leveraged, "weight_1"), 1.636, 5e-4);
    EXPECT_NEAR(output(leveraged, "weight_2"), -0.636, 5e-4);
    // Nearly equal risks perfectly correlated: huge weights, and a variance that rounds below 0.
    const SolveAnswer huge = ask("min_variance_two_asset", risks(0.2, 0.2000003, 1));
    ASSERT_EQ(huge.outcome, "SOLVED");
    EXPECT_NEAR(output(huge, "weight_1"), 6.7e5, 0.1e5);
    EXPECT_NEAR(output(huge, "weight_2"), -6.7e5, 0.1e5);
    EXPECT_EQ(output(huge, "std_dev"), 0.0);
}

TEST(TwoAssetPortfolios, ChecksInOrder) {
    const std::string range = "correlation must lie between -1 and 1";
    const std::string equal_risk = "the two assets are perfectly correlated with equal risk: every mix has the same variance";
    // Each case keeps the later inputs bad, so the message shows which check runs first;
    // min_variance_two_asset refuses an sd_1 of 0 that two_asset_portfolio accepts, and 0.2000002
    // is still refused as equal risk while 0.2000003 in StatedValues solves.
    const SolverRefusal cases[] = {
        {"two_asset_portfolio", {F(nan), F(1), F(1), F(-1), F(-1), F(2)}, "weight_1 must be a finite number"},
        {"two_asset_portfolio", {F(0.6), F(1), F(1), F(-1), F(-1), F(2)},
         "return_1: each return is a decimal between -100% and 100% (write 5% or 0.05)"},
        {"two_asset_portfolio", {F(0.6), F(-1), F(1), F(-1), F(-1), F(2)},
         "return_1: each return is a decimal between -100% and 100% (write 5% or 0.05)"},
        {"two_asset_portfolio", {F(0.6), F(inf), F(1), F(-1), F(-1), F(2)}, "return_1 must be a finite number"},
        {"two_asset_portfolio", {F(0.6), F(0.99), F(1), F(-1), F(-1), F(2)},
         "return_2: each return is a decimal between -100% and 100% (write 5% or 0.05)"},
        {"two_asset_portfolio", {F(0.6), F(0.99), F(-0.99), F(-0.1), F(-1), F(2)}, "sd_1 must not be negative"},
        {"two_asset_portfolio", {F(0.6), F(0.1), F(0.1), F(0), F(nan), F(2)}, "sd_2 must be a finite number"},
        {"two_asset_portfolio", {F(0.6), F(0.1), F(0.1), F(0.2), F(0.3), F(1.5)}, range},
        {"two_asset_portfolio", {F(0.6), F(0.1), F(0.1), F(0.2), F(0.3), PyValue::boolean(true)},
         "correlation must be a finite number"},
        {"min_variance_two_asset", {F(0), F(-1), F(2)}, "sd_1 must be positive"},
        {"min_variance_two_asset", {F(0.2), F(-1), F(2)}, "sd_2 must be positive"},
        {"min_variance_two_asset", {F(0.2), F(0.3), F(-1.5)}, range},
        {"min_variance_two_asset", {F(0.2), F(0.2), F(1)}, equal_risk},
        {"min_variance_two_asset", {F(0.2), F(0.2000002), F(1)}, equal_risk},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
    // The correlation's bounds are included.
    EXPECT_EQ(ask("two_asset_portfolio", mix(0.6, 0.1, 0.15, 0.2, 0.3, 1)).outcome, "SOLVED");
    EXPECT_EQ(ask("two_asset_portfolio", mix(0.6, 0.99, -0.99, 0.2, 0.3, -1)).outcome, "SOLVED");
}

// A variance beyond the doubles is named as such, whichever input carries it there.
TEST(TwoAssetPortfolios, ExtremeInputs) {
    // A weight of 1e300 squared leaves the doubles; in the next request it is the product 1e100 ·
    // 1e300.
    expect_outcome({"two_asset_portfolio", mix(1e300, 0.1, 0.15, 0.2, 0.3, 0.1), "INVALID_INPUT"});
    expect_outcome({"two_asset_portfolio", mix(1e100, 0.1, 0.15, 1e300, 0.3, 0.1), "INVALID_INPUT"});
    // A square beyond the doubles still leaves a denominator to test against, and a mix: all
    // but nothing in the far less risky asset.
    const SolveAnswer lopsided = ask("min_variance_two_asset", risks(1e300, 0.3, 0.1));
    ASSERT_EQ(lopsided.outcome, "SOLVED");
    // weight_1 ≈ −ρ s2 / s1 = −0.1·0.3 / 1e300 = −3e-302; the std_dev is not 0.3 because the
    // weight_1 terms still count: 0.09 + 0.0009 − 0.0018 = 0.0891, whose root is 0.29850.
    EXPECT_NEAR(output(lopsided, "weight_1"), -3e-302, 1e-313);
    EXPECT_NEAR(output(lopsided, "weight_2"), 1.0, 1e-15);
    EXPECT_NEAR(output(lopsided, "std_dev"), 0.29849623113198597, 1e-15);
    // The worked portfolio of StatedValues, given as already coerced numbers, goes to
    // expect_residual_within.
    expect_residual_within({"two_asset_portfolio",
                            coerced({{"weight_1", number(0.6)}, {"return_1", number(0.1)}, {"return_2", number(0.15)},
                                     {"sd_1", number(0.2)}, {"sd_2", number(0.3)}, {"correlation", number(0.1)}})});
}

TEST(TwoAssetPortfolios, DocumentedFormsMatchTheirRecords) {
    // Both keys are checked the same way.
    for (const char* key : {"min_variance_two_asset", "two_asset_portfolio"}) expect_documented_forms_match_record(key);
}

}  // namespace
}  // namespace valmora
