#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "figures/figure_context.h"
#include "figures/figure_request.h"
#include "figures/outputs.h"
#include "figures/plan_figures.h"
#include "figures/plane_figure.h"
#include "figures/series_figure.h"
#include "figures/value_figures.h"
#include "figures/testing/fixture_pack.h"
#include "figures/testing/manual_clock.h"
#include "py/work_limit.h"
#include "figures/testing/document_check.h"

namespace qor::figures {
namespace {

using coerce::InputEntry;
using coerce::InputValue;
using json::JsonValue;
using testing::fixture_pack;
using testing::ManualClock;
using testing::tally_inputs;
using testing::TallyRequest;

JsonValue parsed(std::string_view text) {
    auto value = json::parse_json(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : JsonValue();
}

// A clock that reads the thread's work counter as time, one microsecond per unit: a solve
// takes exactly as long as the work it does, so a test knows when every evaluation started.
class WorkClock final : public MonotonicClock {
public:
    MonotonicInstant now() const override {
        return MonotonicInstant(std::chrono::hours(24)) + std::chrono::microseconds(py::solve_work_counter());
    }
};

FigureRequest tally_request(const TallyRequest& tally, std::uint64_t limit = max_evaluations) {
    FigureRequest request;
    request.key = std::string(testing::tally_key);
    request.inputs = tally_inputs(tally);
    request.evaluation_limit = limit;
    return request;
}

// The request solved as the compute worker solves it, with the work it took.
std::optional<engine::CachedAnswerHit> worker_answer(const FigureRequest& request) {
    const std::uint64_t before = py::solve_work_counter();
    engine::SolveAnswer answer = engine::solve(fixture_pack(), request.key, request.inputs, request.target);
    return engine::CachedAnswerHit{std::move(answer), py::solve_work_counter() - before};
}

TEST(ReadFigureRequest, KeyInputsTargetAndTheTwoBudgetMembers) {
    const FigureRequest read = read_figure_request(
        parsed(R"({"key": "npv", "inputs": {"rate": 0.1, "n": 3, "flows": "1, 2"}, "target": "npv", "budget": 0, "ms": 1.5})"));
    EXPECT_EQ(read.key, "npv");
    ASSERT_EQ(read.inputs.size(), 3u);
    EXPECT_EQ(read.inputs[0].value.as_float(), 0.1);
    EXPECT_EQ(read.inputs[1].value.as_integer(), 3);
    EXPECT_EQ(read.inputs[2].value.as_text(), "1, 2");
    EXPECT_EQ(read.target, "npv");
    EXPECT_EQ(read.evaluation_limit, 1u);
    EXPECT_EQ(read.solve_ms, 1.5);

    const struct {
        const char* request;
        std::uint64_t limit;
        std::optional<double> ms;
    } budgets[] = {
        {R"({"budget": 1000})", 400, std::nullopt},     {R"({"budget": -5, "ms": 0})", 400, std::nullopt},
        {R"({"budget": 12.5, "ms": -1})", 400, std::nullopt}, {R"({"budget": "400", "ms": "2"})", 400, std::nullopt},
        {R"({"budget": 7})", 7, std::nullopt},          {R"({"ms": 0.25})", 400, 0.25},
        {R"([1, 2])", 400, std::nullopt},
    };
    for (const auto& c : budgets) {
        const FigureRequest request = read_figure_request(parsed(c.request));
        EXPECT_EQ(request.evaluation_limit, c.limit) << c.request;
        EXPECT_EQ(request.solve_ms, c.ms) << c.request;
    }
}

TEST(ReadFigureRequest, TakesTheFirstSixtyFourInputsOfAnArrayOrAnObject) {
    std::string pairs = "[";
    std::string members = "{";
    for (int i = 0; i < 1000; ++i) {
        const std::string separator = i > 0 ? ", " : "";
        pairs += separator + "[\"x" + std::to_string(i) + "\", " + std::to_string(i) + "]";
        members += separator + "\"x" + std::to_string(i) + "\": " + std::to_string(i);
    }
    for (const std::string& inputs : {pairs + "]", members + "}"}) {
        const FigureRequest read = read_figure_request(parsed(R"({"key": "k", "inputs": )" + inputs + "}"));
        ASSERT_EQ(read.inputs.size(), 64u);
        EXPECT_EQ(read.inputs.back().name, "x63");
        EXPECT_EQ(read.inputs.back().value.as_integer(), 63);
    }
}

TEST(PlanFigures, ACachedSolvedAnswerCostsNoEvaluationAndSeedsTheCost) {
    const ManualClock clock;
    const FigureRequest request = tally_request({}, 1);
    const FigurePlan plan = plan_figures(fixture_pack(), request, worker_answer(request), clock);
    // The one evaluation the limit allows goes to the figures, not to solving again.
    EXPECT_LE(plan.evaluations, 1u);
    EXPECT_EQ(plan.limit, 1u);
    EXPECT_FALSE(plan.figures.empty());
}

TEST(PlanFigures, AnUnsolvedCachedAnswerIsSolvedAgain) {
    const ManualClock clock;
    // A level below 1 is refused: the cached answer and the second solve both fail.
    const FigureRequest refused = tally_request({.count = 12, .level = 0.5});
    std::optional<engine::CachedAnswerHit> cached = worker_answer(refused);
    ASSERT_EQ(cached->answer.outcome, "INVALID_INPUT");
    const FigurePlan failed = plan_figures(fixture_pack(), refused, std::move(cached), clock);
    EXPECT_TRUE(failed.figures.empty());
    EXPECT_EQ(failed.evaluations, 1u);

    // A stale answer of another outcome for a request that now solves: drawn from the new solve.
    const FigureRequest request = tally_request({});
    const FigurePlan drawn = plan_figures(fixture_pack(), request, worker_answer(refused), clock);
    EXPECT_FALSE(drawn.figures.empty());
    EXPECT_GE(drawn.evaluations, 1u);
}

TEST(PlanFigures, ABudgetOfZeroEvaluatesOnce) {
    const ManualClock clock;
    FigureRequest request = tally_request({});
    request.evaluation_limit = 0;
    const FigurePlan plan = plan_figures(fixture_pack(), request, std::nullopt, clock);
    EXPECT_EQ(plan.evaluations, 1u);
    EXPECT_EQ(plan.limit, 1u);
}

TEST(PlanFigures, EveryFigureIsAWellFormedDocumentWithItsSlugAndInputs) {
    const ManualClock clock;
    const FigureRequest request = tally_request({});
    const FigurePlan plan = plan_figures(fixture_pack(), request, worker_answer(request), clock);
    ASSERT_FALSE(plan.figures.empty());
    ASSERT_LE(plan.figures.size(), max_figures);
    for (std::size_t i = 0; i < plan.figures.size(); ++i) {
        const Figure& figure = plan.figures[i];
        EXPECT_EQ(figure.slug, "tally-live-" + std::to_string(i + 1));
        EXPECT_TRUE(figure.caption.ends_with(" Your inputs: count = 12, level = 5.0.")) << figure.caption;
        EXPECT_EQ(testing::document_problems(figure.svg), "");
    }
}

TEST(PlanFigures, HostileRequestsGiveFewerFiguresNeverAFault) {
    const ManualClock clock;
    FigureRequest unknown;
    unknown.key = "no_such_procedure";
    EXPECT_TRUE(plan_figures(fixture_pack(), unknown, std::nullopt, clock).figures.empty());

    FigureRequest long_texts = tally_request({});
    long_texts.inputs.push_back({"note", InputValue::text(std::string(100'000, 'n'))});
    long_texts.inputs[1].value = InputValue::text("5 " + std::string(100'000, 'u'));
    const FigurePlan plan = plan_figures(fixture_pack(), long_texts, std::nullopt, clock);
    EXPECT_LE(plan.figures.size(), max_figures);
    for (const Figure& figure : plan.figures) EXPECT_EQ(testing::document_problems(figure.svg), "");
}

TEST(PlanFigures, NoEvaluationStartsAfterTheTimeIsUp) {
    // Each tally solve takes 20 ms on the work clock: the time, not the count, ends the plan.
    const WorkClock clock;
    const FigureRequest request = tally_request({.count = 12, .level = 5.0, .work = 20'000});
    std::optional<engine::CachedAnswerHit> cached = worker_answer(request);
    const std::uint64_t before = py::solve_work_counter();
    const FigurePlan plan = plan_figures(fixture_pack(), request, std::move(cached), clock);
    const std::uint64_t elapsed_microseconds = py::solve_work_counter() - before;
    // Evaluations ran back to back until the time was up, the last starting before 250 ms
    // and running one solve past it at most.
    EXPECT_EQ(plan.evaluations, 13u);
    EXPECT_GE(elapsed_microseconds, time_limit_microseconds);
    EXPECT_LE(elapsed_microseconds, time_limit_microseconds + 20'000);
}

TEST(PlanFigures, ARunawaySolveIsCutAtItsStep) {
    const ManualClock clock;
    // Varying the count reaches 13, where the solve never ends by itself.
    const FigureRequest request = tally_request({.count = 12, .level = 5.0, .slow_count = 13});
    std::optional<engine::CachedAnswerHit> cached = worker_answer(request);
    const std::uint64_t before = py::solve_work_counter();
    const FigurePlan plan = plan_figures(fixture_pack(), request, std::move(cached), clock);
    const std::uint64_t work = py::solve_work_counter() - before;
    EXPECT_LE(plan.evaluations, max_evaluations);
    // The runaway (20,000,000 units without a limit) was stopped at its step, and the whole
    // plan stayed inside its allowance of one and a half solves per evaluation.
    EXPECT_LE(work, testing::fixture_work * max_evaluations * 3 / 2);
    EXPECT_EQ(py::work_limit_state.limit, std::numeric_limits<std::uint64_t>::max());
}

// The context the planner builds for a request of the fixture pack, for telling which figure
// is which by its title.
struct PlannedContext {
    explicit PlannedContext(const FigureRequest& request) {
        const engine::SolveAnswer answer = engine::solve(fixture_pack(), request.key, request.inputs, std::nullopt);
        EXPECT_EQ(answer.outcome, "SOLVED") << answer.message;
        context.outputs = output_value(fixture_pack(), request.key, answer);
        context.primary = primary_output(fixture_pack(), request.key, answer);
        context.selectors = plotted_selectors(context.outputs, context.primary);
        context.summary = answer_summary(context.outputs, context.primary, context.selectors);
        context.specs = input_specs(fixture_pack(), request.key);
        context.inputs = request.inputs;
    }
    FigureContext context;
};

FigureRequest fixture_request(std::string_view key, std::vector<InputEntry> inputs, std::uint64_t limit) {
    FigureRequest request;
    request.key = std::string(key);
    request.inputs = std::move(inputs);
    request.evaluation_limit = limit;
    return request;
}

std::vector<std::string> titles(const FigurePlan& plan) {
    std::vector<std::string> written;
    for (const Figure& figure : plan.figures) written.push_back(figure.title);
    return written;
}

TEST(PlanFigures, OfTheDiagramsAndValueFiguresOnlyTheFirstTwoThatApplyAreShown) {
    // Points in the plane, a series, a table and shares all have a figure; with one evaluation
    // no sweep draws, so the first two of those are all there is.
    const FigureRequest request = fixture_request(
        testing::mixed_answer_key, {{"X", coerce::json_to_input(parsed("[[1, 2], [2, 1], [3, 4], [4, 3]]"))}}, 1);
    const PlannedContext planned(request);
    const std::optional<FigureContent> plane = plane_figure(planned.context);
    const std::optional<FigureContent> series = series_figure(planned.context);
    const std::optional<FigureContent> bars = values_bar_figure(planned.context, 2);
    ASSERT_TRUE(plane && series && bars);

    const ManualClock clock;
    const FigurePlan plan = plan_figures(fixture_pack(), request, worker_answer(request), clock);
    EXPECT_EQ(titles(plan), (std::vector<std::string>{plane->title, series->title}));
}

TEST(PlanFigures, TheFallbacksComeInTheirOrderAndOnlyWhileFiguresAreMissing) {
    const ManualClock clock;
    const std::vector<InputEntry> inputs = {{"x", InputValue::text("3")}};
    const PlannedContext planned(fixture_request(testing::doubled_value_key, inputs, 1));
    const std::optional<FigureContent> parts = values_bar_figure(planned.context, 1);
    const std::optional<FigureContent> values = side_by_side_values(planned.context, 1);
    ASSERT_TRUE(parts && values);
    ASSERT_FALSE(side_by_side_values(planned.context, 2));

    // Nothing drawn before: the bars of the parts come before the values side by side.
    const FigureRequest starved = fixture_request(testing::doubled_value_key, inputs, 1);
    EXPECT_EQ(titles(plan_figures(fixture_pack(), starved, worker_answer(starved), clock)),
              (std::vector<std::string>{parts->title}));

    // One sweep drawn: only the side-by-side values of two or more are asked, and there are none.
    const FigureRequest request = fixture_request(testing::doubled_value_key, inputs, max_evaluations);
    const FigurePlan plan = plan_figures(fixture_pack(), request, worker_answer(request), clock);
    ASSERT_EQ(plan.figures.size(), 1u);
    EXPECT_TRUE(plan.figures[0].title.ends_with(" varies")) << plan.figures[0].title;
}

}  // namespace
}  // namespace qor::figures
