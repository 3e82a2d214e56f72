/*
 * Tests the budget that bounds a run of repeated solves of one pack procedure by a count, an
 * allowance of work and a time window. start_budget ties a budget to a pack, a procedure key, a
 * count limit, an optional per-solve time from the requester and a clock. budgeted_solve then runs
 * each solve. The first solve measures the procedure's cost, which sets the allowance and a
 * per-solve work step. Later solves run under that step through py::work_limit_state, which the
 * tests expect to be lifted after each solve, even one that throws. ManualClock makes elapsed time
 * exact.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "figures/budget.h"
#include "figures/testing/manual_clock.h"
#include "figures/testing/fixture_pack.h"
#include "py/work_limit.h"

namespace qor::figures {
namespace {

using namespace std::chrono_literals;
using testing::ManualClock;
using testing::tally_inputs;
using testing::TallyRequest;
using testing::fixture_pack;

// The value py::work_limit_state.limit holds when no limit is in force.
constexpr std::uint64_t no_limit = std::numeric_limits<std::uint64_t>::max();

// By default the budget has the full count limit and no requested solve time.
EvaluationBudget tally_budget(const ManualClock& clock, std::uint64_t limit = max_evaluations,
                              std::optional<double> solve_ms = std::nullopt) {
    return start_budget(fixture_pack(), std::string(testing::tally_key), std::nullopt, limit, solve_ms, clock);
}

std::optional<engine::SolveAnswer> evaluate(EvaluationBudget& budget, const TallyRequest& request) {
    return budgeted_solve(budget, tally_inputs(request));
}

TEST(RequestedBudget, TheEvaluationLimitReadsOnlyAnUnsignedWholeNumber) {
    // Absent, negative, fractional, exponent and overflowing texts all fall back to 400. 1000 is
    // cut to 400, and 0 is raised to 1.
    const struct {
        const char* written;  // a JSON number's text; nullptr when the member is absent
        std::uint64_t limit;
    } cases[] = {
        {nullptr, 400}, {"7", 7},     {"400", 400}, {"1000", 400}, {"0", 1},
        {"-5", 400},    {"-0", 400},  {"12.5", 400}, {"1e2", 400}, {"99999999999999999999999", 400},
    };
    for (const auto& c : cases) {
        std::optional<json::JsonValue> member;
        if (c.written) member = json::JsonValue::number_text(c.written);
        EXPECT_EQ(requested_evaluation_limit(member ? &*member : nullptr), c.limit) << (c.written ? c.written : "absent");
    }
    // A JSON string, even one of digits, is not a number and gets the default.
    const json::JsonValue text = json::JsonValue::from_string("7");
    EXPECT_EQ(requested_evaluation_limit(&text), 400u);
}

TEST(RequestedBudget, TheSolveTimeIsAFinitePositiveNumber) {
    // Zero and negative times are refused, and 1e400 overflows a double, so it gives none too.
    const struct {
        const char* written;
        std::optional<double> ms;
    } cases[] = {{"1.5", 1.5}, {"0.5", 0.5}, {"0", std::nullopt}, {"-2", std::nullopt}, {"1e400", std::nullopt}};
    for (const auto& c : cases) {
        const json::JsonValue member = json::JsonValue::number_text(c.written);
        EXPECT_EQ(requested_solve_ms(&member), c.ms) << c.written;
    }
    const json::JsonValue text = json::JsonValue::from_string("1.5");
    EXPECT_EQ(requested_solve_ms(&text), std::nullopt);
    EXPECT_EQ(requested_solve_ms(nullptr), std::nullopt);
}

TEST(EvaluationBudget, TheFirstSolveMeasuresTheCostAndSetsTheAllowance) {
    const ManualClock clock;
    EvaluationBudget budget = tally_budget(clock);
    EXPECT_EQ(work_allowance(budget), std::nullopt);
    EXPECT_EQ(solve_work_step(budget), std::nullopt);

    const auto answer = evaluate(budget, {.count = 12, .level = 5, .work = 10'000});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value, 60.0);
    EXPECT_EQ(budget.solve_cost, 10'000u);
    EXPECT_EQ(budget.work_used, 10'000u);
    EXPECT_EQ(budget.evaluations, 1u);
    EXPECT_EQ(budget.limited_solves, 0u);
    // The allowance here is 1.5 solves for each of the 400 evaluations: 10,000 × 400 × 1.5 =
    // 6,000,000.
    EXPECT_EQ(work_allowance(budget), 6'000'000u);
    EXPECT_EQ(solve_work_step(budget), 750'000u);  // an eighth of the allowance beats 1.5 solves

    EvaluationBudget cheap = tally_budget(clock);
    ASSERT_TRUE(evaluate(cheap, {.work = 150}));
    // A measured cost of 150 is raised to min_solve_cost, both as the cost and as the work
    // charged.
    EXPECT_EQ(cheap.solve_cost, min_solve_cost);
    EXPECT_EQ(cheap.work_used, min_solve_cost);
}

TEST(EvaluationBudget, LimitAllowanceAndStepFollowTheRequestersSolveTime) {
    const ManualClock clock;
    // With a requested time, the allowance counts solves from that time. 1.5 ms gives 300 solves
    // (30,000 × 300 = 9,000,000; 19,999 × 300 = 5,999,700), and 0.5 ms gives 900, capped at 400.
    // Without a requested time it is 1.5 solves per evaluation: 10,000 × 2 × 1.5 = 30,000. The
    // step is an eighth of the allowance rounded down (5,999,700 / 8 = 749,962) unless 1.5 solves
    // is more. It never exceeds the work left and is at least 1.
    const struct {
        std::uint64_t limit;
        std::optional<double> solve_ms;
        std::uint64_t cost;
        std::uint64_t work_used;
        std::uint64_t effective_limit;
        std::uint64_t allowance;
        std::uint64_t step;
    } cases[] = {
        // Known solve time and a costly procedure: the full count, whatever the request asked.
        {5, 1.5, 30'000, 0, 400, 9'000'000, 1'125'000},
        {5, 1.5, 19'999, 0, 5, 5'999'700, 749'962},
        {400, 0.5, 30'000, 0, 400, 12'000'000, 1'500'000},  // 900 solves capped at 400
        {400, std::nullopt, 10'000, 0, 400, 6'000'000, 750'000},
        // One and a half solves beat an eighth of a small allowance, but never what is left.
        {2, std::nullopt, 10'000, 0, 2, 30'000, 15'000},
        {2, std::nullopt, 10'000, 20'000, 2, 30'000, 10'000},
        {2, std::nullopt, 10'000, 30'000, 2, 30'000, 1},
        {400, std::nullopt, std::numeric_limits<std::uint64_t>::max() / 2, 0, 400, no_limit / 2, no_limit / 2},
    };
    for (const auto& c : cases) {
        // The last row's cost of half the largest value yields an allowance and a step equal to
        // that cost, not a wrapped product.
        EvaluationBudget budget = tally_budget(clock, c.limit, c.solve_ms);
        budget.solve_cost = c.cost;
        budget.work_used = c.work_used;
        const std::string name = std::to_string(c.limit) + " / " + std::to_string(c.cost);
        EXPECT_EQ(effective_limit(budget), c.effective_limit) << name;
        EXPECT_EQ(work_allowance(budget), c.allowance) << name;
        EXPECT_EQ(solve_work_step(budget), c.step) << name;
    }
}

TEST(EvaluationBudget, ARunawaySolveIsCutOffChargedAndLeavesNoLimitBehind) {
    const ManualClock clock;
    EvaluationBudget budget = tally_budget(clock);
    ASSERT_TRUE(evaluate(budget, {.count = 12, .level = 5}));
    const std::uint64_t step = *solve_work_step(budget);
    const std::uint64_t used_before = budget.work_used;

    // This request runs into the work limit: the solve is cut off, returns nothing and marks the
    // budget interrupted.
    EXPECT_FALSE(evaluate(budget, {.count = 13, .level = 5, .slow_count = 13}));
    EXPECT_TRUE(budget.interrupted);
    EXPECT_EQ(budget.evaluations, 2u);
    EXPECT_EQ(budget.limited_solves, 1u);
    // The operation that ran into the limit is counted too.
    EXPECT_EQ(budget.limited_work, step + 1);
    // The charge is the step plus the one operation that hit it, added to the work already used.
    EXPECT_EQ(budget.work_used, used_before + step + 1);
    // After the solve the limit is back to none and its hit flag is cleared.
    EXPECT_EQ(py::work_limit_state.limit, no_limit);
    EXPECT_FALSE(py::work_limit_state.limit_hit);

    const auto next = evaluate(budget, {.count = 14, .level = 5, .slow_count = 13});
    ASSERT_TRUE(next);
    // The next request finishes within the step, clears interrupted, and still counts as a limited
    // solve.
    EXPECT_EQ(next->value, 70.0);
    EXPECT_FALSE(budget.interrupted);
    EXPECT_EQ(budget.limited_solves, 2u);
    EXPECT_EQ(py::work_limit_state.limit, no_limit);
}

TEST(EvaluationBudget, ASolveThatThrowsStillLiftsTheWorkLimit) {
    // The tally pack, but a count of 13 runs into the work limit and then throws.
    pack::ModelPack pack = fixture_pack();
    // The wrapper keeps the pack's own solver by value and passes every other count through to it.
    pack.native_solver = [tally = pack.native_solver](std::string_view key, const engine::CoercedInputs& inputs) {
        if (inputs.at("count").as_integer() == 13) {
            // Ticks until py::work_tick reports the limit reached, then throws.
            while (py::work_tick()) {
            }
            throw std::runtime_error("a solver failed");
        }
        return tally(key, inputs);
    };
    const ManualClock clock;
    EvaluationBudget budget = start_budget(pack, "tally", std::nullopt, max_evaluations, std::nullopt, clock);
    ASSERT_TRUE(evaluate(budget, {}));
    // The exception leaves budgeted_solve, yet the checks below find the limit lifted.
    EXPECT_THROW(evaluate(budget, {.count = 13}), std::runtime_error);
    EXPECT_EQ(py::work_limit_state.limit, no_limit);
    EXPECT_FALSE(py::work_limit_state.limit_hit);
    EXPECT_TRUE(evaluate(budget, {.count = 14}));
}

TEST(EvaluationBudget, AnswersThatAreNotSolvedCountButGiveNone) {
    const ManualClock clock;
    EvaluationBudget budget = tally_budget(clock);
    // A refused answer still counts as an evaluation and, being the first, still records a cost.
    EXPECT_FALSE(evaluate(budget, {.count = 12, .level = 0.5}));  // below the level floor: refused
    EXPECT_EQ(budget.evaluations, 1u);
    EXPECT_TRUE(budget.solve_cost);

    // Without a level, the plain solve reports NEEDS_INPUT. The budgeted solve gives nothing,
    // counts as an evaluation, and is not an interruption.
    const std::vector<coerce::InputEntry> missing_level = {{"count", coerce::InputValue::integer(3)}};
    ASSERT_EQ(engine::solve(fixture_pack(), testing::tally_key, missing_level, std::nullopt).outcome, "NEEDS_INPUT");
    EXPECT_FALSE(budgeted_solve(budget, missing_level));
    EXPECT_EQ(budget.evaluations, 2u);
    EXPECT_FALSE(budget.interrupted);
}

TEST(EvaluationBudget, RefusesOnceCountWorkOrTimeRunOut) {
    ManualClock clock;
    // A request for no evaluations still gets the one that measures the cost.
    const json::JsonValue none_asked = json::JsonValue::number_text("0");
    // A requested 0 becomes 1, which the measuring solve uses up, so the next request is refused
    // and not counted.
    EvaluationBudget one = tally_budget(clock, requested_evaluation_limit(&none_asked));
    ASSERT_TRUE(evaluate(one, {}));
    EXPECT_FALSE(evaluation_allowed(one));
    EXPECT_FALSE(evaluate(one, {}));
    EXPECT_EQ(one.evaluations, 1u);
    EXPECT_EQ(remaining_evaluations(one), 0u);

    EvaluationBudget spent = tally_budget(clock);
    ASSERT_TRUE(evaluate(spent, {}));
    // Once the work used equals the allowance, no further evaluation is allowed.
    spent.work_used = *work_allowance(spent);
    EXPECT_FALSE(evaluate(spent, {}));
    EXPECT_EQ(spent.evaluations, 1u);
    EXPECT_EQ(remaining_evaluations(spent), 0u);

    EvaluationBudget late = tally_budget(clock);
    ASSERT_TRUE(evaluate(late, {}));
    // The window ends at 250 ms: 249,999 us still allows an evaluation, and one more microsecond
    // refuses it.
    clock.advance(249'999us);
    EXPECT_TRUE(evaluation_allowed(late));
    clock.advance(1us);
    EXPECT_FALSE(evaluate(late, {}));
    EXPECT_EQ(late.evaluations, 1u);
    EXPECT_EQ(remaining_evaluations(late), 0u);
}

TEST(EvaluationBudget, RemainingEvaluationsFollowThePaceSoFar) {
    ManualClock clock;
    EvaluationBudget budget = tally_budget(clock);
    // Before any evaluation, the count limit alone decides.
    EXPECT_EQ(remaining_evaluations(budget), 400u);

    budget.evaluations = 40;
    clock.advance(200ms);
    EXPECT_EQ(elapsed_microseconds(budget), 200'000u);
    EXPECT_EQ(remaining_evaluations(budget), 10u);  // 5000 us a solve, 50 ms left

    // No time passed: the pace counts as 1 us, so the count and the work decide.
    EvaluationBudget fresh = tally_budget(clock);
    ASSERT_TRUE(evaluate(fresh, {}));  // a cost of 3000 of an allowance of 1,800,000
    EXPECT_EQ(remaining_evaluations(fresh), 399u);
    // This leaves 8,999 of work, which holds two whole costs of 3,000.
    fresh.work_used = 1'800'000 - 3 * 3000 + 1;
    EXPECT_EQ(remaining_evaluations(fresh), 2u);  // before any limited solve, the first one's cost
    // The limited solve charges 1,000, leaving 7,999, which at that average fits 7 more.
    ASSERT_TRUE(evaluate(fresh, {.work = 1000}));
    EXPECT_EQ(fresh.limited_work, 1000u);
    EXPECT_EQ(remaining_evaluations(fresh), 7u);  // then the average of the limited ones
}

TEST(EvaluationBudget, AClockReadingEarlierThanTheStartCountsAsNoTime) {
    ManualClock clock;
    const EvaluationBudget budget = tally_budget(clock);
    // Going back 1 s and then forward 1 s + 1,999 ns nets 1,999 ns, which rounds down to 1 us. A
    // reading before the start counts as 0 rather than a wrapped value.
    clock.set_back(1s);
    EXPECT_EQ(elapsed_microseconds(budget), 0u);
    clock.advance(1s + 1'999ns);
    EXPECT_EQ(elapsed_microseconds(budget), 1u);
}

TEST(EvaluationBudget, ABudgetedAnswerIsThePlainOne) {
    const ManualClock clock;
    EvaluationBudget budget = tally_budget(clock);
    const auto inputs = tally_inputs({.count = 30, .level = 4.5});
    const engine::SolveAnswer plain = engine::solve(fixture_pack(), testing::tally_key, inputs, std::nullopt);
    for (int i = 0; i < 2; ++i) {  // the measuring solve, then a limited one
        const auto answer = budgeted_solve(budget, inputs);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->value, plain.value);
        ASSERT_EQ(answer->values.size(), 2u);
        EXPECT_EQ(answer->values[1].value, json::JsonValue::from_string("large"));
    }
    EXPECT_EQ(budget.limited_solves, 1u);
    // Only the second solve ran limited, and it was charged the fixture's default work.
    EXPECT_EQ(budget.limited_work, testing::tally_default_work);
}

}  // namespace
}  // namespace qor::figures
