/*
 * Tests scenario_return, which weighs a list of returns by a list of probabilities to give an
 * expected return, a variance and a standard deviation. The cases cover stated values, the
 * tolerance on the probability sum, the order of input checks, and a variance that overflows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/procedure_tests.h"

namespace valmora {
namespace {

using namespace procedure_tests;

PyValue floats(std::vector<double> xs) { return qor::py::make_float_list(xs); }

// Pairs the two named flows inputs in the order the procedure takes them.
std::vector<InputEntry> scenarios(const std::vector<double>& p, const std::vector<double>& r) {
    return {flows("probabilities", p), flows("returns", r)};
}

TEST(ScenarioReturns, StatedValues) {
    // In the first case the mean is 0.06 + 0.05 - 0.03 = 0.08. The deviations 0.12, 0.02 and -0.23
    // square to 0.0144, 0.0004 and 0.0529, which weigh to 0.00432 + 0.0002 + 0.01058 = 0.0151, and
    // std_dev is its square root.
    const ValueCase cases[] = {
        {"scenario_return", scenarios({0.3, 0.5, 0.2}, {0.2, 0.1, -0.15}),
         {{"expected_return", 0.08}, {"variance", 0.0151}, {"std_dev", 0.12288205727444508}}, true},
        {"scenario_return", scenarios({1}, {0.05}), {{"expected_return", 0.05}, {"variance", 0.0}, {"std_dev", 0.0}}, true},
        {"scenario_return", scenarios({0.5, 0.5}, {0.1, -0.1}), {{"expected_return", 0.0}, {"variance", 0.01}, {"std_dev", 0.1}}},
        // A zero probability adds nothing; there is no upper bound on a return.
        {"scenario_return", scenarios({0.0, 1.0}, {5, -0.99}), {{"expected_return", -0.99}, {"variance", 0.0}, {"std_dev", 0.0}}, true},
    };
    for (const ValueCase& c : cases) expect_solved_values(c);
    // Ten tenths add up to exactly 1; a sum within 1e-9 of 1 is used unscaled.
    EXPECT_EQ(ask("scenario_return", scenarios(std::vector<double>(10, 0.1), std::vector<double>(10, 0.02))).outcome, "SOLVED");
    // This sum is 1.0000000009, inside the tolerance, so the expected return must equal the
    // unscaled weighted sum exactly.
    const SolveAnswer close = ask("scenario_return", scenarios({0.5, 0.5000000009}, {0.1, 0.1}));
    ASSERT_EQ(close.outcome, "SOLVED");
    EXPECT_EQ(output(close, "expected_return"), 0.1 * 0.5 + 0.1 * 0.5000000009);
}

// The lists in full first, then their lengths, then the probabilities, then the returns.
TEST(ScenarioReturns, ChecksInOrder) {
    const std::string probabilities = "the probabilities must be non-negative and add up to 1";
    // Case 3 has a negative probability yet fails on the returns' finiteness, and case 4 fails on
    // the lengths. So the probabilities are judged only after both lists pass and match. Case 6
    // sums to 1 but still fails for its negative entry.
    const SolverRefusal cases[] = {
        {"scenario_return", {floats({}), floats({nan})}, "probabilities needs at least 1 values"},
        {"scenario_return", {floats({0.5, inf}), floats({nan})}, "probabilities must be a finite number"},
        {"scenario_return", {floats({-0.5, 0.5, 2}), floats({0.1, nan})}, "returns must be a finite number"},
        {"scenario_return", {floats({-0.5, 0.5, 2}), floats({-1, -2})}, "one probability per scenario return"},
        {"scenario_return", {floats({0.3, 0.5, 0.3}), floats({-1, -2, 0})}, probabilities},
        {"scenario_return", {floats({-0.5, 1.0, 0.5}), floats({-1, -2, 0})}, probabilities},
        {"scenario_return", {floats({0.5, 0.5}), floats({-1, 0.1})}, "a return cannot be below -100%"},
    };
    for (const SolverRefusal& c : cases) expect_solver_refuses(c);
    expect_refused({"scenario_return", scenarios({0.3, 0.5, 0.3}, {0.2, 0.1, -0.15}),
                    "Expected return and risk from scenarios: the probabilities must be non-negative and add up to 1."});
}

TEST(ScenarioReturns, ExtremeReturns) {
    // A squared deviation beyond the doubles is the runtime's overflow, which the answer names.
    expect_outcome({"scenario_return", scenarios({0.5, 0.5}, {1e300, -0.5}), "INVALID_INPUT"});
    // Ten thousand probabilities of 0.0001 pass the sum test and solve.
    expect_outcome({"scenario_return", scenarios(std::vector<double>(10000, 0.0001), std::vector<double>(10000, 0.01)), "SOLVED"});
    expect_work_limit_never_answers({"scenario_return", scenarios({0.3, 0.5, 0.2}, {0.2, 0.1, -0.15})});
}

TEST(ScenarioReturns, DocumentedFormsMatchTheirRecords) {
    for (const char* key : {"scenario_return"}) expect_documented_forms_match_record(key);
}

}  // namespace
}  // namespace valmora
