/*
 * Tests how figure_candidates picks the inputs worth varying, orders them and sets how their
 * sweeps space samples, spending evaluations on probes. SolvedRequest solves a fixture request
 * once and fills a FigureContext with its outputs, plotted selectors, input specs and inputs. It
 * also starts a budget whose manual clock never moves, so the evaluation limit is the only bound.
 * Tests call candidates() once per request, then read each Variation's name, probe flags,
 * selectors and text output, and the evaluations spent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/solve.h"
#include "figures/budget.h"
#include "figures/figure_candidates.h"
#include "figures/figure_context.h"
#include "figures/outputs.h"
#include "figures/testing/fixture_pack.h"
#include "figures/testing/manual_clock.h"

namespace qor::figures {
namespace {

using coerce::InputEntry;
using coerce::InputValue;
using testing::fixture_pack;

// One solved request of the fixture pack as the planner holds it when it looks for
// candidates: the answer at the entered inputs, its plotted outputs, and a budget whose
// clock never moves (so only the evaluation limit bounds it).
class SolvedRequest {
public:
    // The request must solve; limit becomes the budget's evaluation ceiling.
    SolvedRequest(std::string_view key, std::vector<InputEntry> inputs, std::vector<OutputSelector> plotted,
                  std::uint64_t limit = max_evaluations)
        : inputs_(std::move(inputs)) {
        const engine::SolveAnswer answer = engine::solve(fixture_pack(), key, inputs_, std::nullopt);
        EXPECT_EQ(answer.outcome, "SOLVED") << answer.message;
        context.outputs = output_value(fixture_pack(), key, answer);
        context.selectors = std::move(plotted);
        context.specs = input_specs(fixture_pack(), key);
        context.inputs = inputs_;
        budget = start_budget(fixture_pack(), std::string(key), std::nullopt, limit, std::nullopt, clock);
        budget.solve_cost = testing::fixture_work;  // known from the answer, as for a cached one
    }
    SolvedRequest(const SolvedRequest&) = delete;
    SolvedRequest& operator=(const SolvedRequest&) = delete;

    // Probes draw on the member budget, so what they spend shows in budget.evaluations afterwards.
    std::vector<Variation> candidates() { return figure_candidates(context, budget); }

    testing::ManualClock clock;
    FigureContext context;
    EvaluationBudget budget;

private:
    std::vector<InputEntry> inputs_;
};

std::vector<std::string> names_of(const std::vector<Variation>& candidates) {
    std::vector<std::string> names;
    for (const Variation& candidate : candidates) names.push_back(candidate.input_name);
    return names;
}

// Returns nullptr when no candidate has that input name, so tests assert before dereferencing.
const Variation* candidate_for(const std::vector<Variation>& candidates, std::string_view name) {
    const auto found = std::ranges::find(candidates, name, &Variation::input_name);
    return found == candidates.end() ? nullptr : &*found;
}

std::vector<InputEntry> steps_inputs(double x, double y, std::int64_t n = 25) {
    return {{"x", InputValue::floating(x)}, {"y", InputValue::floating(y)}, {"n", InputValue::integer(n)}};
}

// There are twelve inputs a to l, all 1.0 except e, so a larger e moves the sum more than any
// other.
std::vector<InputEntry> many_inputs(double e = 1.0) {
    std::vector<InputEntry> inputs;
    for (const char name : std::string_view("abcdefghijkl")) {
        inputs.push_back({std::string(1, name), InputValue::floating(name == 'e' ? e : 1.0)});
    }
    return inputs;
}

// A missing index selects the whole output, not one entry of it.
const OutputSelector total{"total", std::nullopt};
const OutputSelector x_part{"x_part", std::nullopt};
const OutputSelector y_part{"y_part", std::nullopt};

// With h = round(0.4 × count), count 12 moves by 5, over 41%, which beats level's 40%. Count 13
// also moves by 5, under 39%, so level leads. Count 40 moves by 16, exactly 40%, and that tie
// keeps the entered order. Two inputs with one pair each make four evaluations.
TEST(FigureCandidates, TheStrongerReactionLeadsAndEqualOnesKeepInputOrder) {
    // count x level: the count's first pair moves by h = round(0.4 count), the level's by 40%.
    const auto reversed = [](std::vector<InputEntry> inputs) {
        std::ranges::reverse(inputs);
        return inputs;
    };
    const struct {
        std::string name;
        std::vector<InputEntry> inputs;
        std::vector<std::string> order;
    } cases[] = {
        {"count 12 moves by 5 of 12", testing::tally_inputs({.count = 12, .level = 5}), {"count", "level"}},
        {"count 13 moves by 5 of 13", testing::tally_inputs({.count = 13, .level = 5}), {"level", "count"}},
        {"count 40 ties with level", testing::tally_inputs({.count = 40, .level = 5}), {"count", "level"}},
        {"tied, entered the other way", reversed(testing::tally_inputs({.count = 40, .level = 5})), {"level", "count"}},
    };
    for (const auto& c : cases) {
        SolvedRequest request(testing::tally_key, c.inputs, {total});
        const std::vector<Variation> candidates = request.candidates();
        EXPECT_EQ(names_of(candidates), c.order) << c.name;
        EXPECT_EQ(request.budget.evaluations, 4u) << c.name;  // each reacts to its first pair
        for (const Variation& candidate : candidates) {
            EXPECT_EQ(candidate.selectors, std::vector<OutputSelector>{total}) << c.name;
            EXPECT_EQ(candidate.text_output, std::nullopt) << c.name;  // the grade stayed "small"
            EXPECT_FALSE(candidate.fixed_step || candidate.wide || candidate.logarithmic || candidate.unit_steps);
        }
    }
}

TEST(FigureCandidates, TheWinningProbeSetsHowTheSweepSpacesItsSamples) {
    // x = 0.5: nothing until the half step reaches 1. y = 0.3: nothing until the logarithmic
    // probe reaches 3. n changes nothing: ten pair points in [5, 30], then eight unit steps.
    SolvedRequest request(testing::step_response_key, steps_inputs(0.5, 0.3), {x_part});
    const std::vector<Variation> candidates = request.candidates();
    ASSERT_EQ(names_of(candidates), (std::vector<std::string>{"x", "y"}));
    // The split is 8 for x, 12 for y and 18 for n; n's probes are paid for even though n gives no
    // candidate.
    EXPECT_EQ(request.budget.evaluations, 8u + 12u + 18u);

    const Variation& x = candidates[0];
    EXPECT_TRUE(x.fixed_step);
    EXPECT_EQ(x.step, 0.5);
    EXPECT_FALSE(x.wide || x.logarithmic || x.unit_steps);
    EXPECT_EQ(x.selectors, std::vector<OutputSelector>{x_part});  // the headline reacted

    const Variation& y = candidates[1];
    EXPECT_TRUE(y.logarithmic);
    EXPECT_FALSE(y.fixed_step || y.wide || y.unit_steps);
    EXPECT_EQ(y.selectors, std::vector<OutputSelector>{y_part});  // the headline did not: what did
    EXPECT_EQ(y.text_output, std::nullopt);
}

TEST(FigureCandidates, AChangedTextAloneMakesACandidateThatFollowsIt) {
    // x = 0.3: only the wide probe crosses zero, where the sign turns; no number moves.
    SolvedRequest request(testing::step_response_key, steps_inputs(0.3, 0.5), {x_part});
    const std::vector<Variation> candidates = request.candidates();
    const Variation* x = candidate_for(candidates, "x");
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->wide);
    // No number moved, so no selector is kept and the figure follows the sign text alone.
    EXPECT_TRUE(x->selectors.empty());
    EXPECT_EQ(x->text_output, "sign");
    const Variation* y = candidate_for(candidates, "y");
    ASSERT_NE(y, nullptr);
    EXPECT_TRUE(y->fixed_step);
    EXPECT_EQ(y->text_output, std::nullopt);
}

// When entries are plotted, both inputs keep them. With nothing plotted, x takes x_double and y
// takes y_part. When x_part and y_part are plotted, x reacted in both and keeps both, while y
// keeps only y_part.
TEST(FigureCandidates, SelectorsFollowWhatIsPlotted) {
    const std::vector<OutputSelector> entries = {{"parts", 0}, {"parts", 1}};
    const struct {
        std::string name;
        std::vector<OutputSelector> plotted;
        std::vector<OutputSelector> x_selectors;
        std::vector<OutputSelector> y_selectors;
    } cases[] = {
        {"plotted entries are kept", entries, entries, entries},
        {"nothing plotted: the output that reacted most, the later of equals",
         {},
         {{"x_double", std::nullopt}},
         {y_part}},
        {"the headline with its companion when it reacts", {x_part, y_part}, {x_part, y_part}, {y_part}},
    };
    for (const auto& c : cases) {
        SolvedRequest request(testing::step_response_key, steps_inputs(0.5, 0.3), c.plotted);
        const std::vector<Variation> candidates = request.candidates();
        ASSERT_EQ(candidates.size(), 2u) << c.name;
        EXPECT_EQ(candidate_for(candidates, "x")->selectors, c.x_selectors) << c.name;
        EXPECT_EQ(candidate_for(candidates, "y")->selectors, c.y_selectors) << c.name;
    }
}

// Each probed input here costs two evaluations, so 20, 6 and 2 are twice the name counts. Only the
// 400 limit reaches e, which then leads. k and l are never probed.
TEST(FigureCandidates, TheRemainingEvaluationsBoundHowManyAreProbed) {
    const struct {
        std::uint64_t limit;
        std::vector<std::string> names;
        std::uint64_t evaluations;
    } cases[] = {
        // Forty may be probed: all ten, e first as it moves the sum most, the rest in order.
        {400, {"e", "a", "b", "c", "d", "f", "g", "h", "i", "j"}, 20},
        {35, {"a", "b", "c"}, 6},
        {10, {"a"}, 2},
    };
    for (const auto& c : cases) {
        SolvedRequest request(testing::twelve_sum_key, many_inputs(5.0), {{"sum", std::nullopt}}, c.limit);
        EXPECT_EQ(names_of(request.candidates()), c.names) << c.limit;
        EXPECT_EQ(request.budget.evaluations, c.evaluations) << c.limit;
    }
}

TEST(FigureCandidates, NoProbeStartsWithFewerThanThreeEvaluationsLeft) {
    // y first: 12 evaluations to its winning probe; x then needs 6 pair points and 2 more.
    const std::vector<InputEntry> y_first = {
        {"y", InputValue::floating(0.3)}, {"x", InputValue::floating(0.5)}, {"n", InputValue::integer(25)}};
    const struct {
        std::uint64_t limit;
        std::vector<std::string> names;
        std::uint64_t evaluations;
    } cases[] = {
        {22, {"y", "x"}, 20}, {20, {"y"}, 18},  // two left after x's pairs: its half step is not tried
    };
    // At a limit of 22: 12 go to y, 6 to x's pairs and 2 to its half step, 20 in all. At 20, the
    // pairs leave only 2, fewer than three, so x is dropped after 18.
    for (const auto& c : cases) {
        SolvedRequest request(testing::step_response_key, y_first, {x_part}, c.limit);
        EXPECT_EQ(names_of(request.candidates()), c.names) << c.limit;
        EXPECT_EQ(request.budget.evaluations, c.evaluations) << c.limit;
    }
}

// At a limit of 9 or less nothing is solved. The first input becomes the only candidate, carrying
// the plotted selector and the context's text output, sometimes with preset samples. With 2 left,
// count gets a logarithmic set. x at 2.5 gets 2.5 ∓ 0.75.
TEST(FigureCandidates, WithNineOrFewerLeftTheFirstVariationIsTakenUntried) {
    const struct {
        std::string_view key;
        std::vector<InputEntry> inputs;
        std::uint64_t limit;
        std::string name;
        std::optional<std::vector<double>> points;
        bool logarithmic;
    } cases[] = {
        {testing::tally_key, testing::tally_inputs({.count = 40, .level = 5}), 9, "count", std::nullopt, false},
        {testing::tally_key, testing::tally_inputs({.count = 40, .level = 5}), 2, "count",
         std::vector<double>{20, 10, 30, 5, 15, 3, 35, 1}, true},
        {testing::step_response_key, steps_inputs(2.5, 1), 4, "x", std::vector<double>{1.75, 3.25}, false},
    };
    for (const auto& c : cases) {
        SolvedRequest request(c.key, c.inputs, {total}, c.limit);
        // This is set after construction so the untried candidate can be seen to carry it.
        request.context.text_output = "grade";
        const std::vector<Variation> candidates = request.candidates();
        ASSERT_EQ(candidates.size(), 1u) << c.limit;
        const Variation& first = candidates.front();
        EXPECT_EQ(first.input_name, c.name);
        EXPECT_EQ(request.budget.evaluations, 0u);
        EXPECT_EQ(first.selectors, std::vector<OutputSelector>{total});
        EXPECT_EQ(first.text_output, "grade");
        EXPECT_EQ(first.logarithmic, c.logarithmic);
        ASSERT_EQ(first.sample_points.has_value(), c.points.has_value()) << c.limit;
        if (c.points) {
            ASSERT_EQ(first.sample_points->size(), c.points->size());
            for (std::size_t i = 0; i < c.points->size(); ++i)
                EXPECT_DOUBLE_EQ((*first.sample_points)[i], (*c.points)[i]);
        }
    }
}

// With n entered first and 12 evaluations, no candidate comes back. A lone text input gives none
// and spends nothing.
TEST(FigureCandidates, NothingToVaryOrNothingReactsGivesNone) {
    SolvedRequest flat(
        testing::step_response_key,
        {{"n", InputValue::integer(12)}, {"x", InputValue::floating(0.5)}, {"y", InputValue::floating(0.3)}}, {x_part},
        12);
    EXPECT_TRUE(flat.candidates().empty());  // one variation served: n, which moves nothing
    EXPECT_LE(flat.budget.evaluations, 12u);

    SolvedRequest words(testing::word_score_key, {{"word", InputValue::text("banana")}}, {{"score", std::nullopt}});
    EXPECT_TRUE(words.candidates().empty());
    EXPECT_EQ(words.budget.evaluations, 0u);
}

// Huge, subnormal and signed-zero inputs must stay within 60 evaluations and give at most one
// candidate per input, which is three here.
TEST(FigureCandidates, ExtremeValuesStayWithinTheBudget) {
    const struct {
        double x;
        double y;
    } cases[] = {{8e307, -1e-308}, {-1e300, 5e-324}, {0.0, -0.0}, {123456.5, 0.0}};
    for (const auto& c : cases) {
        SolvedRequest request(testing::step_response_key, steps_inputs(c.x, c.y), {x_part}, 60);
        const std::vector<Variation> candidates = request.candidates();
        EXPECT_LE(request.budget.evaluations, 60u);
        EXPECT_LE(candidates.size(), 3u);
    }
}

}  // namespace
}  // namespace qor::figures
